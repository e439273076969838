// Pictures of a special move in progress, for looking at the effect sprites: plays an events
// script that reaches a VS match (the characters are swapped in before the match set-up),
// starts the move of one player at its first rest after START, and writes the back buffer at
// the chosen frames of the move.
// Usage: special_pictures EVENTS SEED START CHARA0 CHARA1 PLAYER OUT_PREFIX FRAME...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "headless/headless.h"
#include "../../common/pictures.h"
#include "world.h"

using namespace quarvel;

int main(int argc, char** argv) {
    if (argc < 9) {
        std::fprintf(stderr, "usage: %s EVENTS SEED START CHARA0 CHARA1 PLAYER OUT_PREFIX FRAME...\n", argv[0]);
        return 2;
    }
    std::string error;
    auto events = headless::LoadEvents(argv[1], error);
    if (!events) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    headless::Runner runner(std::strtoull(argv[2], nullptr, 10), ".");
    const uint32_t start = uint32_t(std::strtoul(argv[3], nullptr, 10));
    const uint8_t chara[2] = {uint8_t(std::atoi(argv[4]) & 7), uint8_t(std::atoi(argv[5]) & 7)};
    const int p = std::atoi(argv[6]) & 1;
    const std::string prefix = argv[7];
    std::set<int> wanted;
    int last = 0;
    for (int i = 8; i < argc; ++i) {
        wanted.insert(std::atoi(argv[i]));
        last = std::max(last, std::atoi(argv[i]));
    }

    World& w = runner.world();
    int move_frame = -1;  // frames since the move began
    for (uint32_t tick = 1; tick <= start + 2000; ++tick) {
        if (w.shell.Scene == SceneMatchSetUp || w.shell.Scene == SceneStageSelectSetUp ||
            w.shell.Scene == SceneStageSelect)
            w.match.Chara = {chara[0], chara[1]};
        MatchState& m = w.match;
        if (move_frame < 0 && tick >= start && w.shell.Scene == SceneMatch && m.DiggerAct[p] < ActFall &&
            m.DiggerAct[1 - p] < ActFall) {
            m.DiggerAct[p] = ActSpecial;
            m.DiggerTimer[p] = 0;
            m.PlayerPhase[p] = 6;
            move_frame = 0;
        }
        if (!runner.RunUntil(tick, *events, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (move_frame < 0) continue;
        ++move_frame;
        if (wanted.count(move_frame)) {
            const std::string path = prefix + std::to_string(move_frame) + ".png";
            headless::WritePng(runner.screen()->imgall, path);
            std::printf("%s tick %u act %d/%d timer %d state %d A %d B %d\n", path.c_str(), tick, m.DiggerAct[0],
                        m.DiggerAct[1], m.DiggerTimer[p], m.SpecialState[p], m.SpecialWorkA[p], m.SpecialWorkB[p]);
        }
        if (move_frame >= last) return 0;
    }
    std::fprintf(stderr, "the move never started\n");
    return 1;
}
