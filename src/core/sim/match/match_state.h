// Everything a match is made of. Names follow the game's own; per-player arrays are [0] the left
// player and [1] the right player. Widths are part of the behaviour (u8 values wrap like u8).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "data/pipes.h"

namespace quarvel {

// Character actions (DiggerAct).
enum : uint8_t {
    ActRest = 0,
    ActFidget = 1,
    ActNervous = 2,
    ActFall = 4,
    ActStepUp = 5,
    ActStepDown = 6,
    ActStepLeft = 7,
    ActStepRight = 8,
    ActRunEnd = 9,
    ActSpecial = 10,
    ActWatch = 11,
    ActPause = 12,
    ActStunned = 13,
    ActKnocked = 14,
};

// The characters (Chara).
enum : uint8_t {
    CharaPhew = 0,
    CharaRamy = 1,
    CharaLezy = 2,
    CharaAcha = 3,
    CharaMimi = 4,
    CharaGoo = 5,
    CharaBoma = 6,
    CharaGen = 7,
};

// Phases of a player's turn (PlayerPhase).
enum : uint8_t {
    PhaseRise = 0,     // the field rises while its top row is empty
    PhaseSettle = 1,   // pending attacks land
    PhaseControl = 3,  // the player moves the cursor and swaps
    PhaseChara = 6,    // the character is active
};

struct MatchState {
    // The grid of both fields and its two parallel arrays.
    std::array<uint8_t, data::FieldSize> Field{};
    std::array<uint8_t, data::FieldSize> CellFx{};
    std::array<uint8_t, data::FieldSize> FieldAux{};

    // Per player.
    std::array<uint8_t, 2> Chara{};
    std::array<uint8_t, 2> CpuPad{};
    std::array<std::array<uint8_t, 2>, 2> CursorX{};  // [player][current, previous]
    std::array<std::array<uint8_t, 2>, 2> CursorY{};
    std::array<uint8_t, 2> PlayerPhase{};
    std::array<uint8_t, 2> Depth{};
    std::array<int8_t, 2> FieldSlide{};
    std::array<uint8_t, 2> PendingAttack{};
    std::array<uint8_t, 2> DiggerX{};
    std::array<uint8_t, 2> DiggerY{};
    std::array<uint8_t, 2> DiggerAct{};
    std::array<uint8_t, 2> DiggerTimer{};
    std::array<uint8_t, 2> DiggerDir{};
    std::array<uint8_t, 2> DiggerFrame{};
    std::array<int32_t, 2> SpecialState{};  // one of three meanings: see EffectX, PauseFrames, Aftermath
    std::array<int32_t, 2> SpecialWorkA{};
    std::array<int32_t, 2> SpecialWorkB{};
    std::array<int32_t, 2> SpecialWorkC{};
    std::array<int32_t, 2> SpecialWorkD{};
    std::array<int32_t, 2> SpecialWorkE{};
    std::array<uint8_t, 2> Gauge{};
    std::array<int32_t, 2> RunPoints{};
    std::array<int32_t, 2> CarryPoints{};
    std::array<uint8_t, 2> RunLength{};
    std::array<std::array<uint8_t, 5>, 2> PathHistory{};
    std::array<uint8_t, 2> CommandHit{};
    std::array<uint8_t, 2> MessageTimer{};
    std::array<uint8_t, 2> MatchResult{};
    std::array<int32_t, 2> Score{};
    std::array<uint8_t, 2> WinCount{};

    // Match-wide.
    uint16_t MatchTimer = 0;
    uint16_t BonusTimer = 0;
    uint8_t MatchNo = 0;
    uint8_t Stage = 0;
    uint8_t Round = 0;
    std::array<uint8_t, 60> BlockBag{};

    // Practice statistics (no opponent): the last sixteen arrivals (run length, cell bonus,
    // command bonus), oldest first, and the totals: current run, previous run, best run.
    std::array<std::array<int32_t, 3>, 16> PracticeLog{};
    std::array<int32_t, 3> PracticeTotals{};
};

// SpecialState[p] holds one of three things, by what the character is doing:
//  - during its own special move (ActSpecial): the x of the move's effect sprite;
//  - during a pause (ActPause): the frames the pause lasts;
//  - otherwise: what a move left on the character: 0 nothing, kMoveLasts while the move's effect
//    lasts (phew's open pieces, ramy's guard on the depth marker), kReversedControls plus the
//    frames left while its controls are reversed.
inline constexpr int32_t kMoveLasts = 1;
inline constexpr int32_t kReversedControls = 1000;

inline int32_t& EffectX(MatchState& m, int p) { return m.SpecialState[std::size_t(p)]; }
inline int32_t EffectX(const MatchState& m, int p) { return m.SpecialState[std::size_t(p)]; }
inline int32_t& PauseFrames(MatchState& m, int p) { return m.SpecialState[std::size_t(p)]; }
inline int32_t& Aftermath(MatchState& m, int p) { return m.SpecialState[std::size_t(p)]; }
inline int32_t Aftermath(const MatchState& m, int p) { return m.SpecialState[std::size_t(p)]; }
inline bool ControlsReversed(const MatchState& m, int p) { return Aftermath(m, p) >= kReversedControls; }

}  // namespace quarvel
