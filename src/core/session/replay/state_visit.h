// The one list of every simulation value, in the fixed order of the hash and the byte form.
//
// Each aggregate the state is made of lists every one of its members once, as hashed (the rules
// read it: it is hashed, written to replays and network start states, and restored), side
// (restored and written, not hashed: the current input, the sound switches' bookkeeping, the
// panel's captions) or the host's (neither: paths, the timer, the menu). state.cpp checks with
// Boost.PFR that the members listed are as many as the aggregate has and all different, so a
// member added without being listed fails the build, whatever its size (padding cannot hide it).
#pragma once
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "replay/state.h"
#include "world.h"

namespace quarvel::statevisit {

template <class T>
struct Fields;

// Members that are part of no list of another kind.
inline constexpr std::tuple<> kNone{};

template <>
struct Fields<Random> {
    static constexpr auto hashed = std::tuple(&Random::state, &Random::inc);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<ShellState> {
    // In the order of ShellSim (the snapshot's copy of these).
    static constexpr auto hashed =
        std::tuple(&ShellState::Scene, &ShellState::SceneTimer, &ShellState::GameMode, &ShellState::PlayerKind,
                   &ShellState::CurPlayer, &ShellState::SceneWorkA, &ShellState::SceneWorkB, &ShellState::SceneWorkC);
    static constexpr auto side = kNone;
    static constexpr auto host =
        std::tuple(&ShellState::ExeDir, &ShellState::SaveDir, &ShellState::SaveReadDir, &ShellState::Timer1Interval,
                   &ShellState::AboutVisible, &ShellState::MainEnabled, &ShellState::menu);
};
template <>
struct Fields<ShellSim> {
    static constexpr auto hashed =
        std::tuple(&ShellSim::Scene, &ShellSim::SceneTimer, &ShellSim::GameMode, &ShellSim::PlayerKind,
                   &ShellSim::CurPlayer, &ShellSim::SceneWorkA, &ShellSim::SceneWorkB, &ShellSim::SceneWorkC);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<InputState> {
    static constexpr auto hashed = kNone;
    static constexpr auto side = std::tuple(&InputState::Pad, &InputState::MousePos);
    static constexpr auto host = kNone;
};

template <>
struct Fields<SoundState> {
    static constexpr auto hashed = std::tuple(&SoundState::SeRequest, &SoundState::BgmTrack);
    static constexpr auto side = std::tuple(&SoundState::SePlaying, &SoundState::SeFramesLeft, &SoundState::BgmHoldoff);
    static constexpr auto host = kNone;
};

template <>
struct Fields<PanelState> {
    using P = PanelState;
    static constexpr auto hashed =
        std::tuple(&P::Visible, &P::UpDown1, &P::UpDown1Enabled, &P::UpDown2, &P::UpDown2Enabled, &P::CheckBox1,
                   &P::CheckBox2, &P::CheckBox3, &P::UpDown3, &P::UpDown3Enabled, &P::ScrollBar1, &P::ScrollBar1Enabled,
                   &P::ScrollBar2, &P::ScrollBar2Enabled, &P::CheckBox9, &P::CheckBox9Enabled, &P::CheckBox8,
                   &P::CheckBox8Enabled, &P::CheckBox5, &P::CheckBox5Enabled, &P::CheckBox7, &P::CheckBox7Enabled,
                   &P::CheckBox4, &P::CheckBox4Enabled, &P::CheckBox6, &P::CheckBox6Enabled);
    static constexpr auto side =
        std::tuple(&P::StaticText1, &P::StaticText2, &P::StaticText3, &P::StaticText4, &P::StaticText5);
    static constexpr auto host = kNone;
};

template <>
struct Fields<SaveRecord> {
    static constexpr auto hashed = std::tuple(&SaveRecord::Reserved, &SaveRecord::Scores, &SaveRecord::Unlock);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<SaveState> {
    static constexpr auto hashed = std::tuple(&SaveState::Record, &SaveState::HighScores);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<ScreenState> {
    static constexpr auto hashed = std::tuple(&ScreenState::ShakeFrames);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<MatchState> {
    using M = MatchState;
    static constexpr auto hashed = std::tuple(
        &M::Field, &M::CellFx, &M::FieldAux, &M::Chara, &M::CpuPad, &M::CursorX, &M::CursorY, &M::PlayerPhase,
        &M::Depth, &M::FieldSlide, &M::PendingAttack, &M::DiggerX, &M::DiggerY, &M::DiggerAct, &M::DiggerTimer,
        &M::DiggerDir, &M::DiggerFrame, &M::SpecialState, &M::SpecialWorkA, &M::SpecialWorkB, &M::SpecialWorkC,
        &M::SpecialWorkD, &M::SpecialWorkE, &M::Gauge, &M::RunPoints, &M::CarryPoints, &M::RunLength, &M::PathHistory,
        &M::CommandHit, &M::MessageTimer, &M::MatchResult, &M::Score, &M::WinCount, &M::MatchTimer, &M::BonusTimer,
        &M::MatchNo, &M::Stage, &M::Round, &M::BlockBag, &M::PracticeLog, &M::PracticeTotals);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<CpuState> {
    using C = CpuState;
    static constexpr auto hashed = std::tuple(
        &C::CpuMode, &C::CpuStep, &C::CpuPathX, &C::CpuPathY, &C::CpuDir, &C::CpuPathLen, &C::CpuMoveDir,
        &C::CpuMoveCount, &C::CpuMoveLog, &C::CpuStall, &C::CpuFallback, &C::CpuCommand, &C::CpuMap, &C::CpuSimField,
        &C::CpuWanted, &C::CpuComboIndex, &C::CpuComboPos, &C::CpuLinkedCount, &C::CpuDeepGap, &C::CpuShapeCount);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<WarpStar> {
    static constexpr auto hashed = std::tuple(&WarpStar::Radius, &WarpStar::Angle);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<MatchViewState> {
    using V = MatchViewState;
    static constexpr auto hashed =
        std::tuple(&V::WarpStars, &V::LandState, &V::EmptyBonusCells, &V::VsRecord, &V::VsMatchCount);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<SparkleRecord> {
    using S = SparkleRecord;
    static constexpr auto hashed = std::tuple(&S::X, &S::Y, &S::DX, &S::DY, &S::Active);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<DigitsState> {
    using D = DigitsState;
    static constexpr auto hashed = std::tuple(&D::DigitValue, &D::Digits, &D::Sparkles, &D::SparkleGroup);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<AttackShotRecord> {
    using S = AttackShotRecord;
    static constexpr auto hashed = std::tuple(&S::X, &S::Y, &S::FramesLeft, &S::TargetX, &S::Amount);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<HardenShotRecord> {
    using S = HardenShotRecord;
    static constexpr auto hashed =
        std::tuple(&S::X, &S::Y, &S::X1, &S::Y1, &S::X2, &S::Y2, &S::Col, &S::Row, &S::VY, &S::FramesLeft);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<SatelliteRecord> {
    using S = SatelliteRecord;
    static constexpr auto hashed = std::tuple(&S::X, &S::Y, &S::VX, &S::VY, &S::Spare);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<FlyingBlockRecord> {
    using S = FlyingBlockRecord;
    static constexpr auto hashed = std::tuple(&S::X, &S::Y, &S::DX, &S::DY, &S::Kind);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<ShotsState> {
    using S = ShotsState;
    static constexpr auto hashed = std::tuple(&S::AttackShot, &S::HardenShots, &S::Satellites, &S::FlyingBlocks,
                                              &S::RingX, &S::RingY, &S::RingRadius);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

template <>
struct Fields<OpeningSpark> {
    using S = OpeningSpark;
    static constexpr auto hashed = std::tuple(&S::X, &S::Y, &S::DX, &S::DY, &S::Active);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<FrontEndState> {
    // In the order of FrontSim (the snapshot's copy of these).
    using F = FrontEndState;
    static constexpr auto hashed =
        std::tuple(&F::TitleKeys, &F::SelectSlot, &F::SelectExtra, &F::OpeningTimer, &F::OpeningSparks);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};
template <>
struct Fields<FrontSim> {
    using F = FrontSim;
    static constexpr auto hashed =
        std::tuple(&F::TitleKeys, &F::SelectSlot, &F::SelectExtra, &F::OpeningTimer, &F::OpeningSparks);
    static constexpr auto side = kNone;
    static constexpr auto host = kNone;
};

// Each value of the world beside its copy in a snapshot (all of them: a snapshot is the whole
// simulation). Aggregates of the same type are copied whole; ShellSim and FrontSim member by
// member along their lists, which name the same values in the same order.
inline constexpr auto kSnapshotPairs =
    std::tuple(std::pair(&WorldState::rng, &SimSnapshot::rng), std::pair(&WorldState::shell, &SimSnapshot::shell),
               std::pair(&WorldState::input, &SimSnapshot::input), std::pair(&WorldState::sound, &SimSnapshot::sound),
               std::pair(&WorldState::panel, &SimSnapshot::panel), std::pair(&WorldState::save, &SimSnapshot::save),
               std::pair(&WorldState::screen, &SimSnapshot::screen), std::pair(&WorldState::match, &SimSnapshot::match),
               std::pair(&WorldState::cpu, &SimSnapshot::cpu), std::pair(&WorldState::view, &SimSnapshot::view),
               std::pair(&WorldState::digits, &SimSnapshot::digits), std::pair(&WorldState::shots, &SimSnapshot::shots),
               std::pair(&WorldState::front, &SimSnapshot::front), std::pair(&WorldState::shown, &SimSnapshot::shown));

template <class To, class From, size_t... I>
void CopyAlong(To& to, const From& from, std::index_sequence<I...>) {
    ((to.*std::get<I>(Fields<To>::hashed) = from.*std::get<I>(Fields<From>::hashed)), ...);
}

template <class To, class From>
void CopyValues(To& to, const From& from) {
    if constexpr (std::is_same_v<To, From>) {
        to = from;
    } else {
        constexpr size_t n = std::tuple_size_v<std::remove_const_t<decltype(Fields<From>::hashed)>>;
        CopyAlong(to, from, std::make_index_sequence<n>());
    }
}

// Aggregates listed above, visited member by member; any other value (integers, arrays) as such.
template <class T>
concept Listed = requires {
    Fields<std::remove_const_t<T>>::hashed;
};

template <class A, class T>
void Field(A& a, T& v);

template <class A, class S, class Tuple>
void Members(A& a, S& s, const Tuple& list) {
    std::apply([&](auto... member) { (Field(a, s.*member), ...); }, list);
}

template <class A, class T>
void Field(A& a, T& v) {
    if constexpr (Listed<T>) {
        Members(a, v, Fields<std::remove_const_t<T>>::hashed);
    } else if constexpr (std::is_integral_v<std::remove_const_t<T>>) {
        a(v);
    } else {
        for (auto& e : v) Field(a, e);  // std::array
    }
}

// What the rules and scenes read: hashed, restored, written.
template <class A, class Snap>
void VisitSim(A& a, Snap& s) {
    Field(a, s.rng);
    Field(a, s.shell);
    Members(a, s.sound, Fields<SoundState>::hashed);
    Members(a, s.panel, Fields<PanelState>::hashed);
    Field(a, s.save);
    Field(a, s.screen);
    Field(a, s.match);
    Field(a, s.cpu);
    Field(a, s.view);
    Field(a, s.digits);
    Field(a, s.shots);
    Field(a, s.front);
}

// Restored and written, but not hashed: the current input and what the sound switches and the
// music device steer, plus the panel's captions (text made from the values).
template <class A, class Snap>
void VisitSide(A& a, Snap& s) {
    Members(a, s.input, Fields<InputState>::side);
    Members(a, s.sound, Fields<SoundState>::side);
    Members(a, s.panel, Fields<PanelState>::side);
}

}  // namespace quarvel::statevisit
