// Finds the ticks of an events script worth a screenshot: frames that show a popup message and
// an attack shot in flight together, hardening shots, special moves, and the frames of the
// pre- and post-match sequences. Usage: matchview_find_frames EVENTS SEED FRAMES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless/headless.h"
#include "world.h"

using namespace quarvel;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s EVENTS SEED FRAMES\n", argv[0]);
        return 2;
    }
    std::string error;
    auto events = headless::LoadEvents(argv[1], error);
    if (!events) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    headless::Runner runner(std::strtoull(argv[2], nullptr, 10), ".");
    const uint32_t frames = uint32_t(std::strtoul(argv[3], nullptr, 10));
    for (uint32_t tick = 1; tick <= frames; ++tick) {
        if (!runner.RunUntil(tick, *events, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const World& w = runner.world();
        const MatchState& m = w.match;
        const uint8_t scene = w.shell.Scene;
        bool popup = false, shot = false, harden = false;
        const bool special = m.DiggerAct[0] == ActSpecial || m.DiggerAct[1] == ActSpecial;
        for (int p = 0; p < 2; ++p) {
            popup |= m.MessageTimer[p] % 40 > 0;
            shot |= w.shots.AttackShot[p].FramesLeft > 0;
            for (const auto& h : w.shots.HardenShots[p]) harden |= h.FramesLeft > 0;
        }
        if (scene == 2 && (popup || shot || harden || special))
            std::printf("%u scene 2%s%s%s%s messages %d %d runs %d %d\n", tick, popup ? " popup" : "", shot ? " shot" : "",
                        harden ? " harden" : "", special ? " special" : "", m.MessageTimer[0], m.MessageTimer[1],
                        m.RunLength[0], m.RunLength[1]);
        if (scene == 9 || scene == 10)
            std::printf("%u scene %d timer %d\n", tick, scene, w.shell.SceneTimer);
    }
    return 0;
}
