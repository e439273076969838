// A set being played through the server, from SetStart to its end: the pad line to each player,
// the referee, the watchers' stream. No socket here: the lobby hands it the set's messages and
// the time, and it answers through the Link.
//
// The line. Each player runs the game's rollback session against the server as if the server were
// the other player: every Pads message repeats the player's pads the server has not acknowledged
// and acknowledges the other's; the server keeps each player's pads (in tick order, with no gap,
// never contradicting what came before, never further ahead than an honest player can be) and
// sends each player the other's the same way, at once when new ones come in and at least every
// resend_every otherwise. Pings and their answers are passed between the players, so each measures
// the whole way to the other. The start: SetState to both (a token, the side, the start state);
// each says SetReady once its line is measured; SetGo to both when both are.
//
// The referee runs every tick both players' pads are in for (on the time of the lobby's Tick, after
// the pads have been passed on), and its result is the result: the set ends where the referee's
// game leaves the match. The players send hashes of their confirmed ticks; one that differs from
// the referee's is told so and named in the log, and the set goes on as the referee plays it.
//
// Forfeits. A player whose pads the referee has waited for silence_forfeit (silent, stopped, gone)
// forfeits, as does one that leaves the set or drops its connection; both at once: abandoned. A
// player not ready in ready_within forfeits. A player may say in advance that it stops after a
// tick (a headless run of so many ticks): the referee runs no further; both stopping after the same
// tick abandons the set (no rating changes), one alone stopping has left it.
//
// Watchers get the start state and then both pads of every tick, watch_delay behind the players;
// one who comes late gets everything so far at once. At the end they get the rest at once.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/protocol.h"
#include "matchmaker.h"
#include "net/link.h"
#include "referee.h"
#include "replay/replay.h"
#include "server_link.h"

namespace quarvel::server {

struct PlayLimits {
    Millis ready_within = 15000;     // both players ready this soon after SetState
    Millis silence_forfeit = 10000;  // the referee waits this long for a player's pads
    Millis resend_every = 50;        // a player hears from the line at least this often
    Millis watch_delay = 2000;       // watchers see a tick this long after both pads were in
    Millis watch_every = 250;        // the watchers' stream goes out this often
    size_t max_watchers = 100;       // per set
    double messages_per_second = 500;  // a player's messages of the line (pads, pings, hashes)
    double message_burst = 1000;       //   beyond these are dropped unread
};

class SetPlay {
public:
    using Log = std::function<void(const std::string&)>;

    struct End {
        lobby::SetResult result = lobby::SetResult::Abandoned;
        lobby::SetReason reason = lobby::SetReason::Played;
        std::string why;  // for the log
    };

    // Sends SetState to both players. The start state is made from the seed, the characters and the
    // stage; game_dir is where the game's data folders are (see Referee::Start). False with error set
    // when the referee cannot run it.
    SetPlay(uint64_t set, std::array<ConnId, 2> conns, std::array<std::string, 2> names, Link& link, Log log,
            const PlayLimits& limits);
    bool Start(uint64_t seed, std::array<uint8_t, 2> chara, uint8_t stage, const std::string& game_dir, Millis now,
               std::string& error);

    // A message of the set from player `side` (0 left, 1 right), already decoded. Anything of another
    // token, out of its turn or out of the line's window is dropped.
    void Received(size_t side, const lobby::Message& m, Millis now);
    // The player left the set or its connection dropped: it forfeits, unless it is done (it said
    // where it stops and its pads are all in).
    void Leave(size_t side, Millis now);
    // The referee's ticks, the line's resends, forfeits by silence, the watchers' stream.
    void Tick(Millis now);

    bool HasRoom() const { return watchers_.size() < limits_.max_watchers; }
    bool AddWatcher(ConnId conn);  // false when the set has as many as it takes
    void RemoveWatcher(ConnId conn);

    bool over() const { return end_.has_value(); }
    const End& end() const { return *end_; }
    // Once over: the last pads to the players (reliably), the rest of the stream to the watchers, and
    // SetFinal to all of them. The lobby sends SetEnd after it.
    void SendFinal();
    // What the referee ran, as an ordinary replay file's content; 0 ticks when nothing was played.
    replay::Replay MakeReplay(int64_t date) const;

    uint64_t token(size_t side) const { return player_[side].token; }
    uint32_t ticks() const { return referee_.tick(); }
    uint64_t dropped() const { return dropped_; }

private:
    struct Player {
        ConnId conn = 0;
        std::string name;
        uint64_t token = 0;
        bool present = true;   // still connected and in the set
        bool ready = false;
        net::PadInbox in;      // this player's pads
        net::PadOutbox out;    // the other's pads, on their way to this player
        uint32_t at = 0;       // the tick this player says it has run up to
        int16_t lead = 0;
        uint32_t stop = 0;     // the last tick it runs, when it said (0: it did not)
        bool differs = false;  // told once that its game differs
        Millis last_sent = -1000000;
        Millis awaited_since = -1;  // since when the referee waits for this player's pads; -1: it does not
        Millis last_new_pad = -1;   // when the last pad the server did not hold came
        double tokens = -1;    // rate of its messages (a token bucket)
        Millis bucket_at = 0;
        struct Hash {
            uint32_t tick = 0;
            uint64_t hash = 0;
        };
        std::deque<Hash> hashes;  // this player's, not compared yet
    };
    struct Watcher {
        ConnId conn = 0;
        uint32_t sent = 0;  // ticks sent
    };

    bool TakeMessage(Player& p, Millis now);
    void OnPads(size_t side, const lobby::Pads& m, Millis now);
    void OnHash(size_t side, const lobby::SetHash& m);
    bool SendLine(size_t side, Millis now, bool reliable = false);  // false: that player has gone
    void RunReferee(Millis now);
    void CompareHashes(size_t side);
    void CheckTime(Millis now);
    uint32_t Confirmed() const;  // both players' pads are in up to this tick
    uint32_t Cap() const;        // the referee runs no further than this
    void Finish(lobby::SetResult result, lobby::SetReason reason, std::string why);
    void Forfeit(size_t loser, const std::string& why);
    void StreamToWatchers(uint32_t through);
    uint16_t QuietFor(size_t side, Millis now) const;  // how long the set has waited for side's pads

    uint64_t set_;
    std::array<Player, 2> player_;
    Link& link_;
    Log log_;
    PlayLimits limits_;
    std::vector<uint8_t> start_;
    std::array<uint8_t, 2> chara_{};
    uint8_t stage_ = 0;
    Referee referee_;
    Millis created_ = 0;
    bool going_ = false;  // SetGo sent
    std::map<uint32_t, uint64_t> referee_hashes_;  // the newest, every 10 ticks
    std::vector<uint64_t> checkpoints_;          // every replay::kCheckpointEvery ticks
    std::deque<std::pair<uint32_t, Millis>> confirmed_at_;  // ticks confirmed and when, not yet streamed
    uint32_t stream_through_ = 0;  // ticks the watchers may have
    Millis last_stream_ = 0;
    std::vector<Watcher> watchers_;
    std::optional<End> end_;
    uint64_t dropped_ = 0;
};

}  // namespace quarvel::server
