// Replays: a header, the game state at the start of a match, the input of every tick and
// state hashes along the way. Plain code with no host in it, so the window, the headless runner
// and the tests all read and write the same files. The format is in docs/replay-format.md.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules_version.h"
#include "shell/input.h"
#include "shell/panel.h"
#include "world_fwd.h"

namespace quarvel::replay {

// The format written; format 1 (written by Quarvel2 1.0.0, which named no rules version) is read too.
inline constexpr uint16_t kFormatVersion = 2;
inline constexpr uint16_t kOldestFormatVersion = 1;
inline constexpr uint32_t kCheckpointEvery = 100;  // ticks between recorded hashes
// Bounds of what a reader accepts: far above any real match, far below trouble.
inline constexpr size_t kMaxFileBytes = size_t(16) << 20;
inline constexpr size_t kMaxBodyBytes = size_t(64) << 20;
inline constexpr uint32_t kMaxTicks = 2'000'000;  // about 28 hours of play
inline constexpr size_t kMaxStateBytes = size_t(1) << 20;

// The version of the package that wrote a file, kept for people to read. A replay plays on any
// package whose rules version (rules_version.h) is the one the replay was played with.
const char* GameVersion();

enum : uint8_t { WinnerLeft = 0, WinnerRight = 1, WinnerNone = 2, WinnerAbandoned = 3 };

// The rules a replay was played with, and a panel change mid-match (shell/panel.h).
using quarvel::ApplyPanel;
using quarvel::PanelValues;
using quarvel::ReadPanel;

struct Header {
    std::string game_version;
    uint16_t rules_version = kRulesVersion;
    int64_t date = 0;  // seconds since 1970, UTC
    uint8_t mode = 0;
    std::array<uint8_t, 2> chara{};
    std::array<uint8_t, 2> kind{};
    uint8_t stage = 0;
    PanelValues rules;
    uint8_t winner = WinnerNone;
    uint32_t length = 0;  // ticks
    uint64_t final_hash = 0;
};

// What one frame tick was given (shell/input.h). A replay keeps the pads and mouse position the
// scene saw, whether the game ran at all (the application was active and the About box
// closed) and the rule panel's changes.
using quarvel::TickInput;

struct Replay {
    Header header;
    std::vector<uint8_t> start;  // SerializeSim at the start of the match set-up
    std::vector<TickInput> ticks;
    std::vector<uint64_t> checkpoints;  // SimHash after tick 100, 200, ...
};

std::vector<uint8_t> Encode(const Replay& r);
// Every check a file needs before anything of it is used; one clear line in error otherwise.
bool Decode(const uint8_t* data, size_t size, Replay& out, std::string& error);
bool DecodeHeader(const uint8_t* data, size_t size, Header& out, std::string& error);

bool ReadReplayFile(const std::string& path, Replay& out, std::string& error);
bool ReadReplayHeader(const std::string& path, Header& out, std::string& error);
// Temporary file beside the target, flushed, then renamed over it.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Watches the frame tick of a running game and records every match: the host calls
// BeforeTick with the input it is about to give formtimer, and AfterTick just after it. A match is
// recorded from its set-up (scene 1) until the scene leaves the match (the end of its
// post-match, or a menu command); the whole of a VS set goes into one replay. The recorder
// stores the input it is given, with the changes of the rule panel (commands between ticks) it
// sees since the tick before.
class Recorder {
public:
    bool record_demo = false;

    void BeforeTick(const World& w, const TickInput& in);
    void AfterTick(const World& w);
    bool recording() const { return active_; }
    // The game is left in the middle of a match (the window closes): the match so far is
    // finished as abandoned, as when a menu command leaves it.
    void Abandon();
    // The replay that ended at the last tick, once.
    bool TakeFinished(Replay& out);
    // The time stamp used for new replays; tests fix it.
    int64_t (*clock)() = nullptr;

private:
    void Finish(uint8_t winner);

    bool active_ = false;
    std::vector<Replay> finished_;
    Replay current_;
    PanelValues last_panel_;
    uint64_t last_hash_ = 0;
};

// A game being replayed: whether the game ran, the pads and the mouse of every tick come from
// the file. What the ticks ask of the machine waits in the world's requests, as in any game.
class Player {
public:
    // Sets w up at the start of the replay. w must be a World of its own (never the player's
    // game): the replay runs its own copy of the high scores and records.
    bool Start(World& w, const Replay& r, const std::string& exe_dir, std::string& error);
    // Runs the next tick; false once the replay is over. `music_ended` is the music device's
    // report for the tick (the only input of a replay that the file does not hold).
    bool Step(World& w, bool music_ended = false);
    // The input of the next tick as recorded (null once the replay is over).
    const TickInput* Next() const { return done() ? nullptr : &r_->ticks[tick_]; }
    uint32_t tick() const { return tick_; }
    uint32_t length() const { return r_ ? uint32_t(r_->ticks.size()) : 0; }
    bool done() const { return tick_ >= length(); }
    // After restoring a snapshot taken after `tick` ticks of this replay: go on from there.
    void Seek(uint32_t tick) { tick_ = tick < length() ? tick : length(); }

private:
    const Replay* r_ = nullptr;
    uint32_t tick_ = 0;
};

struct VerifyResult {
    bool ok = false;
    uint32_t ticks = 0;
    uint32_t first_bad_tick = 0;  // the first checkpoint (or the last tick) whose hash differs
    std::string message;
};
// Replays with no window and no sound and compares every recorded hash. Runs in `into` when
// given (a fresh World, left at the last tick replayed), else in a World of its own; shown
// through `painter` when given, else as the simulation alone.
VerifyResult Verify(const Replay& r, const std::string& exe_dir, World* into = nullptr, Painter* painter = nullptr);

// Names used for the list and the files.
const char* ModeName(uint8_t mode);
const char* CharacterName(int chara);  // "Phew" .. "Gen" for 0..7 (the low three bits)
std::string FileNameFor(const Header& h);

}  // namespace quarvel::replay
