// Watching a set on quarvel2-server: the server streams both players' pads a couple of seconds
// behind them; this runs the game on them from the set's start state. A watcher who comes late
// gets the set so far at once and catches up by running it without showing it, then follows at the
// game's pace. The window and the headless runner drive it alike: Pump often, Step once per tick.
// The ticks caught up on are neither painted nor heard (the world runs without a painter, as the
// server's referee does); the ticks shown are painted through `view`, and what they ask of the
// machine waits in world().out for the host to carry out after each call.
//
//   OnlineWatch watch(lobby);   // a LobbyClient that is signed in
//   watch.Watch(set);           // a set of the lobby's list
//   loop: watch.Pump(ms); watch.Step();
//   watch.over(): the set has ended and every tick of it has run
//
// Pump takes the stream's messages out of lobby.inbox() and leaves the rest (Watching, Error, SetEnd
// among them) for the lobby view; SetEnd is read there too.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/protocol.h"
#include "net/lobby_client.h"
#include "net/session.h"
#include "replay/replay.h"
#include "world_host.h"

namespace quarvel::net {

class OnlineWatch {
public:
    enum class State { Idle, Waiting, Watching, Over };
    static constexpr uint32_t kCatchUpTicks = 40;  // further behind than this: caught up unseen
    static constexpr uint32_t kLagTicks = 5;       // how far behind the stream a caught-up watcher stays

    explicit OnlineWatch(LobbyClient& lobby);
    ~OnlineWatch();
    OnlineWatch(const OnlineWatch&) = delete;
    OnlineWatch& operator=(const OnlineWatch&) = delete;

    void Watch(uint64_t set);
    void StopWatching();
    void Pump(int timeout_ms);
    // The ticks that came: far behind, all but the newest few at once and unseen, then one shown
    // (the music brought in line with what the unseen ones did); otherwise one, shown. The ticks
    // run. `music_ended`: the music device reported a stop since the last tick shown.
    uint32_t Step(bool music_ended = false);
    // Every tick that came (up to tick `up_to`), unseen; the music is brought in line. The ticks run.
    uint32_t RunAll(uint32_t up_to = UINT32_MAX);

    State state() const { return state_; }
    // The set has ended and its last tick has run here.
    bool over() const;
    uint64_t set() const { return set_; }
    uint32_t tick() const { return tick_; }
    uint32_t received() const { return uint32_t(pads_.size()); }
    const std::array<std::string, 2>& names() const { return names_; }
    const std::optional<lobby::SetEnd>& result() const { return result_; }
    std::optional<std::pair<uint32_t, uint64_t>> server_final() const { return final_; }
    std::string StatusLine() const;
    World& world() { return *world_; }

    // Where the ticks shown are painted (null: the simulation alone); the game's data folders.
    Painter* view = nullptr;
    std::string exe_dir;

private:
    void RunTick(bool shown, bool music_ended = false);

    LobbyClient& lobby_;
    State state_ = State::Idle;
    uint64_t set_ = 0;
    std::array<std::string, 2> names_;
    WorldPtr world_;
    MusicFollower music_;  // the music as the unseen ticks left it, against what was heard
    std::vector<std::array<uint8_t, 2>> pads_;
    uint32_t tick_ = 0;
    std::optional<std::pair<uint32_t, uint64_t>> final_;
    std::optional<lobby::SetEnd> result_;
    std::string error_;
};

}  // namespace quarvel::net
