// A whole match played from a fixed seed and a fixed script of pad presses, for the golden
// test (and as a reference for the benchmark's driver).
#pragma once
#include <cstdint>

#include "fixture.h"
#include "../common/pictures.h"
#include "world.h"

namespace quarvel::test {

// Sets a VS match up the way the match set-up does (characters, stage, ResetMatch), lets
// both characters drop to the bottom and raises the fields as the pre-match sequence does,
// then hands over to the match frames (SceneMatch).
inline std::unique_ptr<DrawnWorld> StartScriptedMatch(uint64_t seed, uint8_t chara0, uint8_t chara1, uint8_t stage) {
    auto w = std::make_unique<DrawnWorld>();
    w->rng.Seed(seed);
    w->shell.GameMode = ModeVs;
    w->shell.PlayerKind = {KindHuman, KindHuman};
    w->match.Chara = {chara0, chara1};
    w->match.Stage = stage;
    w->panel.CheckBox1 = w->panel.CheckBox2 = false;
    Pics(*w).imgbox[2].Resize(320, 224, kWhite);
    Pics(*w).imgbox[3].Resize(320, 224, kBlack);
    ResetMatch(*w);
    test::SkipToMatchFrames(*w);
    w->shell.SceneTimer = 0;
    return w;
}

// The pad script: a small generator of its own (not the game's), so the input does not
// depend on the game's random draws. Mostly swaps, with cursor walks in between.
struct PadScript {
    uint32_t state;
    uint32_t idle;  // out of 16: frames with nothing pressed before the table is consulted
    explicit PadScript(uint32_t seed, uint32_t idle_frames = 0) : state(seed), idle(idle_frames) {}
    uint8_t Next() {
        state = state * 1664525u + 1013904223u;
        if ((state >> 8) % 16 < idle) return 0;
        const uint32_t r = (state >> 16) % 16;
        static constexpr uint8_t kPads[16] = {0,         PadUp,     PadDown,   PadLeft,   PadRight,  PadButton,
                                              PadButton, PadButton, PadLeft,   PadRight,  0,         PadDown,
                                              PadUp,     PadButton, PadButton, PadLeft | PadUp};
        return kPads[r];
    }
};

// One frame tick as far as the match is concerned: pads in, match frame, pads cleared.
inline void ScriptedFrame(World& w, PadScript& left, PadScript& right) {
    w.input.Pad = {left.Next(), right.Next()};
    MatchFrame(w);
    w.input.Pad = {0, 0};
    w.sound.SeRequest = {0, 0};
}

}  // namespace quarvel::test
