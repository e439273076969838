// The messages between the game and quarvel2-server, and their byte form. Plain code with no
// sockets, so the server, the game's clients and the fuzz target all share one strict decoder.
// Every byte from the network is untrusted: Decode checks the magic, the kind, the exact length
// and the range of every value, and a message that fails any check is refused whole.
//
// Byte form, little-endian: "Q2LB" magic (4 bytes), kind (1 byte), then the kind's fields. A name
// is a length byte and 3..16 of A-Z a-z 0-9 - _; a version a length byte and at most 32 printable
// ASCII characters. docs/server.md lists every kind with its fields.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarvel::lobby {

inline constexpr uint16_t kProtocolVersion = 2;
inline constexpr uint16_t kDefaultPort = 7424;
inline constexpr size_t kMaxMessageBytes = size_t(64) << 10;
inline constexpr size_t kMaxClientMessageBytes = 256;  // far above the largest a client sends
inline constexpr size_t kSecretBytes = 32;
inline constexpr size_t kMinNameChars = 3;
inline constexpr size_t kMaxNameChars = 16;
inline constexpr size_t kMaxVersionChars = 32;
inline constexpr size_t kMaxListEntries = 256;    // players or sets in one list message
inline constexpr size_t kMaxSetSummaries = 50;    // a player's own sets, newest first
inline constexpr size_t kMaxReplayChunk = size_t(32) << 10;
inline constexpr uint32_t kMaxReplayBytes = uint32_t(16) << 20;  // as large as a replay file may be
inline constexpr uint8_t kCharacters = 8;
inline constexpr uint8_t kNoCharacter = 255;      // not chosen yet, or not shown yet
inline constexpr uint16_t kMaxRating = 9999;
inline constexpr uint16_t kMaxDeviation = 999;
inline constexpr uint64_t kMaxDate = uint64_t(1) << 40;  // seconds since 1970: far past any real date
inline constexpr size_t kMaxPadsPerMessage = 64;     // a player's pads repeated in one message
inline constexpr uint32_t kMaxTick = 100'000'000;    // far past any set
inline constexpr size_t kMaxWatchTicks = 4096;       // ticks of both pads in one message to watchers
inline constexpr uint8_t kPadBits = 31;              // Up 1, Down 2, Left 4, Right 8, Button 16

// Client kinds are 1..31, server kinds 32..63; the set being played (64..95) and the stream to
// watchers (96..127) have kinds of both.
enum class Kind : uint8_t {
    // client -> server
    Hello = 1,             // protocol and game version; the server answers Welcome or Refuse
    Register = 2,          // a new name; the server answers Identity with a secret, or Error
    SignIn = 3,            // a name and its secret
    QuickMatchJoin = 4,    // into the quick-match queue
    QuickMatchCancel = 5,  // out of it
    Challenge = 6,         // a player by name
    ChallengeCancel = 7,   // the challenger takes it back
    ChallengeAnswer = 8,   // the challenged player accepts or declines
    Choose = 9,            // this player's character for the set
    LeaveSet = 10,         // back to the lobby
    ListSets = 11,         // this player's own sets
    GetReplay = 12,        // the replay of one of them
    Watch = 13,            // a set being played
    StopWatching = 14,
    // server -> client
    Welcome = 32,
    Refuse = 33,
    Identity = 34,         // who the connection is now; a new name's secret, once
    Players = 35,          // players in the lobby: the whole list, or changed entries
    PlayerGone = 36,
    Sets = 37,             // sets being played: the whole list, or changed entries
    SetGone = 38,
    ChallengeOffer = 39,   // to the challenged player
    ChallengeSent = 40,    // to the challenger, with the id to cancel it by
    ChallengeClosed = 41,  // declined, cancelled, expired, or one side gone or busy
    MatchFound = 42,       // both players of a new set: the set, the side, the opponent
    SetStart = 43,         // both have chosen: both characters; the set begins
    SetEnd = 44,           // the result and both rating changes
    SetList = 45,          // answer to ListSets
    ReplayData = 46,       // one piece of a replay file
    Watching = 47,         // answer to Watch
    Error = 48,            // a request refused
    Goodbye = 49,          // the server closes the connection, and why
    // the set being played: after SetStart, between each player and the server
    SetState = 64,    // server -> player: the set's token, the player's side, the state both start from
    SetReady = 65,    // player -> server: the start state is in place and the line measured
    SetGo = 66,       // server -> player: both are ready; the set begins now
    Pads = 67,        // player -> server (unreliable): its pads not acknowledged yet, and more
    RelayPads = 68,   // server -> player (unreliable): the other's pads not acknowledged yet, and more
    SetHash = 69,     // player -> server: the state hash after a confirmed tick
    SetPing = 70,     // either way (unreliable): relayed to the other player, who answers
    SetPong = 71,     // either way (unreliable): the answer, relayed back
    SetStop = 72,     // player -> server: this side stops after a tick (a run of so many ticks)
    SetDiffers = 73,  // server -> player: its game differs from the server's
    SetFinal = 74,    // server -> players and watchers: the set's last tick and the server's hash after it
    // watching: the set's pads, a couple of seconds behind the players
    WatchStart = 96,  // server -> watcher: the set's players and the state it started from
    WatchPads = 97,   // server -> watcher: both pads of a run of ticks
};

enum class Status : uint8_t { Idle = 0, Looking = 1, Playing = 2, Watching = 3 };
enum class RefuseReason : uint8_t { Version = 1, Full = 2 };
enum class ChallengeEnd : uint8_t { Declined = 1, Cancelled = 2, Expired = 3, Gone = 4, Busy = 5 };
enum class SetResult : uint8_t { LeftWon = 1, RightWon = 2, Draw = 3, Abandoned = 4 };
enum class SetReason : uint8_t {
    Played = 1,         // decided by play
    Forfeit = 2,        // a player vanished mid-set; the other wins
    Left = 3,           // a player left before the set began: abandoned
    NoChoice = 4,       // the characters were not both chosen in time: abandoned
    ServerStopped = 5,  // the server was stopped: abandoned
    Stopped = 6,        // both players stopped after the same tick (runs of so many ticks): abandoned
};
enum class GoodbyeReason : uint8_t {
    ServerClosing = 1,
    SignedInElsewhere = 2,  // the same name signed in on another connection
    TooFast = 3,            // far more requests than a player makes
    TooSlow = 4,            // no hello or no name in time, or not reading what it is sent
    Misbehaved = 5,         // a malformed or unexpected message
};
enum class ErrorCode : uint8_t {
    BadName = 1,         // not 3..16 of letters, digits, - and _
    NameTaken = 2,       // by someone else (names compare case-insensitively, 0 as O, 1 and I as l)
    WrongSecret = 3,     // or no such name
    TooManyNames = 4,    // too many new names from this address lately
    NotSignedIn = 5,
    AlreadySignedIn = 6,
    NoSuchPlayer = 7,    // not in the lobby
    Busy = 8,            // that player (or this one) is in a set, queued or challenging already
    SelfChallenge = 9,
    NoSuchChallenge = 10,
    NoSuchSet = 11,
    NotYourSet = 12,
    AlreadyChosen = 13,
    NoReplay = 14,
    TooFast = 15,        // slow down: the request was dropped
    ServerTrouble = 16,  // the server's storage failed; try again later
};
inline constexpr uint8_t kLastErrorCode = uint8_t(ErrorCode::ServerTrouble);

using Secret = std::array<uint8_t, kSecretBytes>;

// A rating as players see it: rounded, and marked provisional while still uncertain.
struct RatingView {
    uint16_t rating = 1500;
    uint16_t deviation = 350;
    bool provisional = true;
    bool operator==(const RatingView&) const = default;
};

struct RatingChange {
    uint16_t before = 1500;
    uint16_t after = 1500;
    bool provisional = true;  // after the set
    bool operator==(const RatingChange&) const = default;
};

struct Hello {
    static constexpr Kind kKind = Kind::Hello;
    uint16_t protocol = kProtocolVersion;
    std::string game_version;
    bool operator==(const Hello&) const = default;
};
struct Register {
    static constexpr Kind kKind = Kind::Register;
    std::string name;
    bool operator==(const Register&) const = default;
};
struct SignIn {
    static constexpr Kind kKind = Kind::SignIn;
    std::string name;
    Secret secret{};
    bool operator==(const SignIn&) const = default;
};
struct QuickMatchJoin {
    static constexpr Kind kKind = Kind::QuickMatchJoin;
    bool operator==(const QuickMatchJoin&) const = default;
};
struct QuickMatchCancel {
    static constexpr Kind kKind = Kind::QuickMatchCancel;
    bool operator==(const QuickMatchCancel&) const = default;
};
struct Challenge {
    static constexpr Kind kKind = Kind::Challenge;
    std::string name;
    bool operator==(const Challenge&) const = default;
};
struct ChallengeCancel {
    static constexpr Kind kKind = Kind::ChallengeCancel;
    uint32_t id = 0;  // nonzero
    bool operator==(const ChallengeCancel&) const = default;
};
struct ChallengeAnswer {
    static constexpr Kind kKind = Kind::ChallengeAnswer;
    uint32_t id = 0;
    bool accept = false;
    bool operator==(const ChallengeAnswer&) const = default;
};
struct Choose {
    static constexpr Kind kKind = Kind::Choose;
    uint64_t set = 0;   // nonzero
    uint8_t chara = 0;  // 0..kCharacters-1
    bool operator==(const Choose&) const = default;
};
struct LeaveSet {
    static constexpr Kind kKind = Kind::LeaveSet;
    uint64_t set = 0;
    bool operator==(const LeaveSet&) const = default;
};
struct ListSets {
    static constexpr Kind kKind = Kind::ListSets;
    bool operator==(const ListSets&) const = default;
};
struct GetReplay {
    static constexpr Kind kKind = Kind::GetReplay;
    uint64_t set = 0;
    bool operator==(const GetReplay&) const = default;
};
struct Watch {
    static constexpr Kind kKind = Kind::Watch;
    uint64_t set = 0;
    bool operator==(const Watch&) const = default;
};
struct StopWatching {
    static constexpr Kind kKind = Kind::StopWatching;
    bool operator==(const StopWatching&) const = default;
};

struct Welcome {
    static constexpr Kind kKind = Kind::Welcome;
    uint16_t protocol = kProtocolVersion;
    std::string game_version;
    bool operator==(const Welcome&) const = default;
};
struct Refuse {
    static constexpr Kind kKind = Kind::Refuse;
    RefuseReason reason = RefuseReason::Version;
    uint16_t protocol = kProtocolVersion;  // the server's
    std::string game_version;              // the server's
    bool operator==(const Refuse&) const = default;
};
struct Identity {
    static constexpr Kind kKind = Kind::Identity;
    std::string name;      // as the player registered it
    bool is_new = false;   // just registered: the secret follows, this once
    Secret secret{};       // all zero unless is_new
    RatingView rating;
    uint32_t sets = 0;     // sets played
    bool operator==(const Identity&) const = default;
};
struct PlayerEntry {
    std::string name;
    uint16_t rating = 1500;
    bool provisional = true;
    Status status = Status::Idle;
    bool operator==(const PlayerEntry&) const = default;
};
struct Players {
    static constexpr Kind kKind = Kind::Players;
    bool replace = false;  // the first part of the whole list: forget the old one
    std::vector<PlayerEntry> players;  // at most kMaxListEntries
    bool operator==(const Players&) const = default;
};
struct PlayerGone {
    static constexpr Kind kKind = Kind::PlayerGone;
    std::string name;
    bool operator==(const PlayerGone&) const = default;
};
struct SetEntry {
    uint64_t set = 0;
    std::array<std::string, 2> names;                      // left, right
    std::array<uint8_t, 2> chara{kNoCharacter, kNoCharacter};  // shown once both have chosen
    bool started = false;                                  // false while the players choose
    bool operator==(const SetEntry&) const = default;
};
struct Sets {
    static constexpr Kind kKind = Kind::Sets;
    bool replace = false;
    std::vector<SetEntry> sets;  // at most kMaxListEntries
    bool operator==(const Sets&) const = default;
};
struct SetGone {
    static constexpr Kind kKind = Kind::SetGone;
    uint64_t set = 0;
    bool operator==(const SetGone&) const = default;
};
struct ChallengeOffer {
    static constexpr Kind kKind = Kind::ChallengeOffer;
    uint32_t id = 0;
    std::string name;  // the challenger
    uint16_t rating = 1500;
    bool provisional = true;
    bool operator==(const ChallengeOffer&) const = default;
};
struct ChallengeSent {
    static constexpr Kind kKind = Kind::ChallengeSent;
    uint32_t id = 0;
    std::string name;  // the challenged player
    bool operator==(const ChallengeSent&) const = default;
};
struct ChallengeClosed {
    static constexpr Kind kKind = Kind::ChallengeClosed;
    uint32_t id = 0;
    ChallengeEnd why = ChallengeEnd::Declined;
    bool operator==(const ChallengeClosed&) const = default;
};
struct MatchFound {
    static constexpr Kind kKind = Kind::MatchFound;
    uint64_t set = 0;
    uint8_t side = 0;  // 0 left, 1 right
    std::string opponent;
    uint16_t rating = 1500;  // the opponent's
    bool provisional = true;
    bool operator==(const MatchFound&) const = default;
};
struct SetStart {
    static constexpr Kind kKind = Kind::SetStart;
    uint64_t set = 0;
    std::array<uint8_t, 2> chara{};  // left, right
    bool operator==(const SetStart&) const = default;
};
struct SetEnd {
    static constexpr Kind kKind = Kind::SetEnd;
    uint64_t set = 0;
    SetResult result = SetResult::Abandoned;
    SetReason reason = SetReason::Left;
    std::array<RatingChange, 2> change;  // left, right; unchanged when abandoned
    bool operator==(const SetEnd&) const = default;
};
struct SetSummary {
    uint64_t set = 0;
    uint64_t date = 0;  // when it began, seconds since 1970
    uint8_t side = 0;   // the asking player's
    std::string opponent;
    std::array<uint8_t, 2> chara{};
    SetResult result = SetResult::Abandoned;
    SetReason reason = SetReason::Left;
    RatingChange mine;
    bool replay = false;  // GetReplay can fetch it
    bool operator==(const SetSummary&) const = default;
};
struct SetList {
    static constexpr Kind kKind = Kind::SetList;
    std::vector<SetSummary> sets;  // newest first, at most kMaxSetSummaries
    bool operator==(const SetList&) const = default;
};
struct ReplayData {
    static constexpr Kind kKind = Kind::ReplayData;
    uint64_t set = 0;
    uint32_t total = 0;   // the whole file, 1..kMaxReplayBytes
    uint32_t offset = 0;  // of these bytes in it; pieces come in order
    std::vector<uint8_t> bytes;  // 1..kMaxReplayChunk, ending at or before total
    bool operator==(const ReplayData&) const = default;
};
struct Watching {
    static constexpr Kind kKind = Kind::Watching;
    uint64_t set = 0;
    bool operator==(const Watching&) const = default;
};
struct Error {
    static constexpr Kind kKind = Kind::Error;
    ErrorCode code = ErrorCode::ServerTrouble;
    bool operator==(const Error&) const = default;
};
struct Goodbye {
    static constexpr Kind kKind = Kind::Goodbye;
    GoodbyeReason reason = GoodbyeReason::ServerClosing;
    bool operator==(const Goodbye&) const = default;
};

// ---- the set being played ----
// A set's messages carry its token (random, never 0): a late datagram of an earlier set is told
// apart from this one's. Ticks count from 1, the first tick of the set.

struct SetState {
    static constexpr Kind kKind = Kind::SetState;
    uint64_t set = 0;
    uint64_t token = 0;
    uint8_t side = 0;            // 0 left, 1 right
    std::vector<uint8_t> start;  // the game state both sides start from (compressed on the wire)
    bool operator==(const SetState&) const = default;
};
struct SetReady {
    static constexpr Kind kKind = Kind::SetReady;
    uint64_t token = 0;
    bool operator==(const SetReady&) const = default;
};
struct SetGo {
    static constexpr Kind kKind = Kind::SetGo;
    uint64_t token = 0;
    bool operator==(const SetGo&) const = default;
};
// The pad line, each way: every message repeats the sender's pads the other end has not
// acknowledged (ticks first .. first + pads.size() - 1, none when all are), acknowledges the other
// end's (ticks 1..ack), and says how far the sending player has run and how far ahead it runs.
struct Pads {
    static constexpr Kind kKind = Kind::Pads;
    uint64_t token = 0;
    uint32_t ack = 0;    // the other player's pads this player holds
    uint32_t at = 0;     // the tick this player has run up to
    int16_t lead = 0;    // how far this player runs ahead of the other, in hundredths of a tick
    uint32_t first = 1;  // 1..kMaxTick
    std::vector<uint8_t> pads;  // 0..kMaxPadsPerMessage, each 0..kPadBits
    bool operator==(const Pads&) const = default;
};
struct RelayPads {
    static constexpr Kind kKind = Kind::RelayPads;
    uint64_t token = 0;
    uint32_t ack = 0;     // this player's pads the server holds
    uint32_t at = 0;      // the tick the other player has run up to
    int16_t lead = 0;     // how far the other player runs ahead, as it said
    uint16_t quiet = 0;   // ms the set has waited for the other player's pads (0 when it does not)
    uint32_t first = 1;
    std::vector<uint8_t> pads;  // the other player's
    bool operator==(const RelayPads&) const = default;
};
struct SetHash {
    static constexpr Kind kKind = Kind::SetHash;
    uint64_t token = 0;
    uint32_t tick = 0;  // a multiple of 10
    uint64_t hash = 0;
    bool operator==(const SetHash&) const = default;
};
struct SetPing {
    static constexpr Kind kKind = Kind::SetPing;
    uint64_t token = 0;
    uint32_t tick = 0;   // the sender's
    uint64_t clock = 0;  // the sender's, echoed in the answer
    bool operator==(const SetPing&) const = default;
};
struct SetPong {
    static constexpr Kind kKind = Kind::SetPong;
    uint64_t token = 0;
    uint32_t tick = 0;
    uint64_t clock = 0;  // the ping's
    bool operator==(const SetPong&) const = default;
};
struct SetStop {
    static constexpr Kind kKind = Kind::SetStop;
    uint64_t token = 0;
    uint32_t tick = 0;  // the last tick this side runs, 1..kMaxTick
    bool operator==(const SetStop&) const = default;
};
struct SetDiffers {
    static constexpr Kind kKind = Kind::SetDiffers;
    uint64_t set = 0;
    uint32_t tick = 0;
    uint64_t yours = 0;   // the hash the player sent
    uint64_t server = 0;  // the server's for the same tick
    bool operator==(const SetDiffers&) const = default;
};
struct SetFinal {
    static constexpr Kind kKind = Kind::SetFinal;
    uint64_t set = 0;
    uint32_t ticks = 0;  // the ticks the server ran, 0..kMaxTick
    uint64_t hash = 0;   // the state hash after the last of them
    bool operator==(const SetFinal&) const = default;
};

// ---- watching ----

struct WatchStart {
    static constexpr Kind kKind = Kind::WatchStart;
    uint64_t set = 0;
    std::array<std::string, 2> names;  // left, right
    std::vector<uint8_t> start;
    bool operator==(const WatchStart&) const = default;
};
struct WatchPads {
    static constexpr Kind kKind = Kind::WatchPads;
    uint64_t set = 0;
    uint32_t first = 1;
    std::vector<std::array<uint8_t, 2>> pads;  // 1..kMaxWatchTicks ticks, left and right
    bool operator==(const WatchPads&) const = default;
};

using Message = std::variant<Hello, Register, SignIn, QuickMatchJoin, QuickMatchCancel, Challenge, ChallengeCancel,
                             ChallengeAnswer, Choose, LeaveSet, ListSets, GetReplay, Watch, StopWatching, Welcome,
                             Refuse, Identity, Players, PlayerGone, Sets, SetGone, ChallengeOffer, ChallengeSent,
                             ChallengeClosed, MatchFound, SetStart, SetEnd, SetList, ReplayData, Watching, Error,
                             Goodbye, SetState, SetReady, SetGo, Pads, RelayPads, SetHash, SetPing, SetPong, SetStop,
                             SetDiffers, SetFinal, WatchStart, WatchPads>;

Kind KindOf(const Message& m);
// Kinds a client may send, and kinds the server sends (the relayed ping and pong are both).
bool FromClient(Kind k);
bool FromServer(Kind k);
// Kinds that travel unreliable and unsequenced on the set's channel (1): a lost one is made good
// by the next. Everything else travels reliable and in order on channel 0.
bool Unreliable(Kind k);
// Kinds of a set being played (SetState .. SetFinal).
inline bool OfSet(Kind k) { return uint8_t(k) >= 64 && uint8_t(k) <= 95; }

std::vector<uint8_t> Encode(const Message& m);
// False (and out untouched) for anything that is not exactly one well-formed message.
bool Decode(const uint8_t* data, size_t size, Message& out);

// 3..16 of A-Z a-z 0-9 - _.
bool ValidName(std::string_view name);
// The form names are compared in: letters in lower case, and the characters that look alike in
// many fonts made one (O and 0 as o; I, l and 1 as l), so "Alice", "ALICE" and "AIice" are one
// name on the server.
std::string NameKey(std::string_view name);

}  // namespace quarvel::lobby
