// The lobby: everything the server does with connected players, with no socket in it. The
// network loop (server.h) hands it each connection's arrival, bytes and departure and runs Tick
// often; the lobby answers through a Link. The tests drive it the same way, on a clock of their
// own.
//
// A connection says hello (the versions must match), then registers a new name or signs in with
// a name and its secret. Signed in, a player sees the lobby (players with rating and status, the
// sets being played), joins the quick-match queue or challenges a player by name, and once paired
// chooses a character; when both have chosen, the set begins (SetStart). Playing the set (the
// relay of pads, the referee, watchers' stream) builds on SetStart and FinishSet.
//
// Strangers are held to limits: a malformed or unexpected message closes the connection; requests
// from one address are rate-limited (a request over the limit is dropped and answered TooFast,
// and a connection that keeps on is closed); new names per address are limited; a connection that
// does not say hello or sign in in time, or does not read what it is sent, is closed.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "glicko2.h"
#include "lobby/protocol.h"
#include "matchmaker.h"
#include "play.h"
#include "server_link.h"
#include "storage.h"

namespace quarvel::server {


struct LobbyLimits {
    Millis hello_within = 5000;      // a new connection says hello this soon,
    Millis sign_in_within = 30000;   // and registers or signs in this soon
    double actions_per_second = 10;  // requests per address, once its burst is spent
    double action_burst = 40;
    int drops_before_close = 50;     // requests dropped as too fast before the connection is closed
    double connections_per_minute = 30;  // new connections per address, once its burst is spent
    double connection_burst = 10;
    double names_per_hour = 5;       // new names per address, once its burst is spent
    double name_burst = 5;
    Millis choose_within = 60000;    // both characters chosen this soon, or the set is abandoned
    Millis challenge_timeout = 30000;
    Millis updates_every = 250;      // changes to the lobby gathered this long, then sent together
    size_t max_backlog = size_t(256) << 10;     // a connection this far behind is closed
    size_t download_window = size_t(64) << 10;  // replay pieces in flight per connection
    size_t max_downloads = 16;                  // replay downloads at a time, server-wide
    PlayLimits play;                            // the sets being played
};

// A set as the lobby holds it, from the pairing to its end.
struct LiveSet {
    uint64_t id = 0;
    std::array<PlayerId, 2> player{};
    std::array<std::string, 2> name;
    std::array<Rating, 2> before;  // ratings when the set was made: the ones it is rated from
    std::array<int, 2> chara{-1, -1};
    bool started = false;  // both characters chosen
    Millis created = 0;
    int64_t began = 0;     // when both had chosen, seconds since 1970
    std::vector<ConnId> watchers;
    std::unique_ptr<SetPlay> play;  // from SetStart on: the line, the referee, the watchers' stream
};

class Lobby {
public:
    using Log = std::function<void(const std::string&)>;

    // data_dir holds replays/ (the sets' replay files); game_dir is where the game's data folders
    // are, if anywhere (the referee runs the same without them).
    Lobby(Storage& storage, Link& link, std::string data_dir, LobbyLimits limits, Log log, std::string game_dir = "");
    ~Lobby();
    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;

    // A new connection from an address (the host part only). False: this address opens
    // connections too fast; close it (the lobby keeps nothing of it).
    bool Connected(ConnId conn, const std::string& address, Millis now);
    void Received(ConnId conn, const uint8_t* data, size_t size, Millis now);
    void Disconnected(ConnId conn, Millis now);
    // Time-outs, the quick-match pairing, replay downloads and the gathered lobby updates.
    void Tick(Millis now);
    // The server stops: every set is abandoned (no rating changes) and everyone told goodbye.
    void Shutdown(Millis now);

    // Ends a set: rated unless the result is Abandoned, stored with its replay file name (in
    // replays/ of the data folder, or ""), both players and the watchers told. False when no
    // such set is in progress.
    bool FinishSet(uint64_t set, lobby::SetResult result, lobby::SetReason reason, const std::string& replay);

    size_t connections() const { return conns_.size(); }
    size_t signed_in() const { return by_player_.size(); }
    const std::map<uint64_t, LiveSet>& sets() const { return sets_; }

private:
    struct Conn;
    struct Address;
    struct Download;
    enum class Stage { New, Greeted, SignedIn };

    void Handle(Conn& c, const lobby::Message& m, Millis now);
    void OnHello(Conn& c, const lobby::Hello& m, Millis now);
    void OnRegister(Conn& c, const lobby::Register& m, Millis now);
    void OnSignIn(Conn& c, const lobby::SignIn& m, Millis now);
    void OnQuickMatch(Conn& c, bool join, Millis now);
    void OnChallenge(Conn& c, const lobby::Challenge& m, Millis now);
    void OnChallengeCancel(Conn& c, uint32_t id);
    void OnChallengeAnswer(Conn& c, const lobby::ChallengeAnswer& m, Millis now);
    void OnChoose(Conn& c, const lobby::Choose& m, Millis now);
    void OnLeaveSet(Conn& c, uint64_t set, Millis now);
    void OnListSets(Conn& c);
    void OnGetReplay(Conn& c, uint64_t set);
    void OnWatch(Conn& c, uint64_t set);
    void OnStopWatching(Conn& c);
    void OnSetMessage(Conn& c, const lobby::Message& m, Millis now);

    // A set's play: begun when both have chosen; concluded (its replay stored, the set ended) once over.
    void BeginPlay(LiveSet& s, Millis now);
    void AfterPlay(uint64_t set);
    void ConcludePlay(LiveSet& s);
    std::string StoreReplay(const LiveSet& s);

    void SignInAs(Conn& c, const PlayerRecord& p, bool is_new, const lobby::Secret& secret);
    void StartMatch(PlayerId left, PlayerId right, const char* how, Millis now);
    void EndLiveSet(LiveSet& s, lobby::SetResult result, lobby::SetReason reason, const std::string& replay);
    void CloseChallenges(PlayerId player, lobby::ChallengeEnd why);
    void Drop(Conn& c, Millis now);  // forgets the connection, and the player's part in the lobby
    void Misbehaved(Conn& c, const std::string& what, Millis now);
    void Kick(Conn& c, lobby::GoodbyeReason why, Millis now);
    bool TakeAction(Conn& c, Millis now);

    void Send(const Conn& c, const lobby::Message& m);
    void SendError(const Conn& c, lobby::ErrorCode code);
    void SendWholeLobby(Conn& c);
    void Changed(const Conn& c);  // the player's entry goes out with the next update
    void SetChanged(const LiveSet& s);
    void FlushUpdates();
    void PumpDownloads();
    void Housekeeping(Millis now);
    void ForgetIdleAddresses(Millis now);

    Conn* Find(ConnId id);
    Conn* FindPlayer(PlayerId id);
    Conn* FindName(const std::string& key);
    lobby::PlayerEntry Entry(const Conn& c) const;
    lobby::SetEntry Entry(const LiveSet& s) const;
    std::string Who(const Conn& c) const;  // "#12 alice" for the log

    Storage& storage_;
    Link& link_;
    std::string data_dir_;
    LobbyLimits limits_;
    Log log_;
    std::string game_dir_;

    std::unordered_map<ConnId, std::unique_ptr<Conn>> conns_;
    std::unordered_map<PlayerId, ConnId> by_player_;
    std::unordered_map<std::string, ConnId> by_key_;  // NameKey of signed-in players
    std::unordered_map<std::string, Address> addresses_;
    std::map<uint64_t, LiveSet> sets_;
    QuickMatchQueue queue_;
    Challenges challenges_;
    std::vector<ConnId> downloading_;
    bool stopping_ = false;

    // Changes gathered for the next update.
    std::map<std::string, lobby::PlayerEntry> changed_players_;  // by name key
    std::map<std::string, std::string> gone_players_;            // key -> name
    std::map<uint64_t, lobby::SetEntry> changed_sets_;
    std::vector<uint64_t> gone_sets_;
    Millis last_flush_ = 0;
    Millis last_housekeeping_ = 0;
    Millis last_cleanup_ = 0;
};

// A rating as the protocol carries it.
lobby::RatingView View(const Rating& r);
uint16_t WireRating(double rating);

}  // namespace quarvel::server
