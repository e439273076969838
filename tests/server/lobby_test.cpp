// The lobby with no socket: hello and versions, identity by name and secret, the lobby as players
// see it, quick match, challenges, characters chosen by each player, the end of a set with its
// rating changes, a player's own sets and replays, watching, and the limits strangers are held to.
#include <gtest/gtest.h>

#include <optional>

#include "identity.h"
#include "lobby_fixture.h"
#include "replay/replay.h"

namespace quarvel::test {
namespace {

using namespace lobby;

// The entry of a name in a list of players, if it is there.
std::optional<PlayerEntry> EntryOf(const Players& p, const std::string& name) {
    // Scans the list in order and returns a copy of the first entry whose name matches exactly,
    // case included, or nullopt when no entry has that name.
    for (const auto& e : p.players)
        if (e.name == name) return e;
    return std::nullopt;
}

// Each test gets its own fixture: a new scratch folder and database, a clock at 1000 ms and
// connection ids counting from 1. The member f is built with the test object, before SetUp runs,
// so the lobby already exists when InitIdentity is called; a failed ASSERT in SetUp ends the test
// before its body.
class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server::InitIdentity()); }
    LobbyFixture f;
};

// Checks that a request before any hello ends the connection as misbehaviour. A hello with a
// mismatched game version or protocol is refused, and the refusal carries the server's own
// versions.
TEST_F(LobbyTest, AHelloComesFirstAndTheVersionsMustMatch) {
    ConnId c = f.Connect();
    f.Send(c, Register{"alice"});
    EXPECT_EQ(f.Next<Goodbye>(c).reason, GoodbyeReason::Misbehaved);
    EXPECT_TRUE(f.link.closed.count(c));

    // Two mismatches: the right protocol with game version "0.9.0", and the right game version
    // with a protocol one above the server's. Each is sent on a fresh connection, because a
    // refusal closes the connection.
    for (const Hello& old : {Hello{kProtocolVersion, "0.9.0"}, Hello{uint16_t(kProtocolVersion + 1), replay::GameVersion()}}) {
        c = f.Connect();
        f.Send(c, old);
        const Refuse r = f.Next<Refuse>(c);
        EXPECT_EQ(r.reason, RefuseReason::Version);
        EXPECT_EQ(r.protocol, kProtocolVersion);
        EXPECT_EQ(r.game_version, replay::GameVersion());
        EXPECT_TRUE(f.link.closed.count(c));
    }
    // Only the first hello carries "0.9.0", so this log line must come from that refusal and show
    // both the client's and the server's versions.
    EXPECT_TRUE(f.LogHas("it runs Quarvel2 0.9.0 (protocol " + std::to_string(kProtocolVersion) +
                         "), this server Quarvel2 " + std::string(replay::GameVersion())));

    // A hello on a connection that has already been greeted is also misbehaviour.
    c = f.Greeted();
    f.Send(c, net::LobbyClient::MakeHello());
    EXPECT_EQ(f.Next<Goodbye>(c).reason, GoodbyeReason::Misbehaved) << "a second hello";
    // A count of zero shows that the lobby forgot every connection closed above: the one closed
    // for an early request, both refused ones and this one.
    EXPECT_EQ(f.lobby->connections(), 0u);
}

TEST_F(LobbyTest, MalformedBytesAndServerKindsCloseTheConnection) {
    // Two kinds of input are covered: byte strings the decoder cannot accept, and well-formed
    // messages that only the server sends (Welcome, Goodbye). The last entry is one byte over
    // kMaxClientMessageBytes.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'Q', '2', 'L', 'B'},
        {'Q', '2', 'N', 'P', 1, 1, 0, 0},  // direct play's hello
        Encode(Welcome{kProtocolVersion, replay::GameVersion()}),
        Encode(Goodbye{}),
        std::vector<uint8_t>(kMaxClientMessageBytes + 1, 'Q'),
    };
    for (const auto& bytes : bad) {
        // A freshly greeted connection for each case, so each close comes from that case's bytes
        // alone and not from a missing hello.
        const ConnId c = f.Greeted();
        f.SendBytes(c, bytes);
        EXPECT_EQ(f.Next<Goodbye>(c).reason, GoodbyeReason::Misbehaved);
        EXPECT_TRUE(f.link.closed.count(c));
    }
    EXPECT_EQ(f.lobby->connections(), 0u);
}

// A new name starts at rating 1500, deviation 350, provisional, with no sets. It then receives the
// whole player list (replace set, holding only itself) and an empty list of sets that also
// replaces the old one.
TEST_F(LobbyTest, RegisteringGivesASecretOnceAndStoresOnlyItsHash) {
    const ConnId c = f.Greeted();
    f.Send(c, Register{"Alice"});
    const Identity id = f.Next<Identity>(c);
    EXPECT_TRUE(id.is_new);
    EXPECT_EQ(id.name, "Alice");
    EXPECT_NE(id.secret, Secret{});
    EXPECT_EQ(id.rating, (RatingView{1500, 350, true}));
    EXPECT_EQ(id.sets, 0u);
    const Players players = f.Next<Players>(c);
    EXPECT_TRUE(players.replace);
    ASSERT_EQ(players.players.size(), 1u);
    EXPECT_EQ(players.players[0], (PlayerEntry{"Alice", 1500, true, Status::Idle}));
    const Sets sets = f.Next<Sets>(c);
    EXPECT_TRUE(sets.replace);
    EXPECT_TRUE(sets.sets.empty());

    // The player is stored under NameKey of the lowercase spelling but keeps "Alice" as typed.
    // Only a hash of the secret is kept, and SecretMatches checks it against the secret that was
    // sent.
    const auto stored = f.storage->FindPlayer(NameKey("alice"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Alice");
    EXPECT_TRUE(server::SecretMatches(id.secret, stored->secret_hash));
    EXPECT_TRUE(f.LogHas("registered Alice"));
    std::string hex;
    // Lowercase hex, two digits per byte, high nibble first: a byte 0x4f becomes "4f". No log line
    // may hold this text. Only this lowercase form is checked.
    for (uint8_t b : id.secret) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    for (const auto& line : f.log) EXPECT_EQ(line.find(hex), std::string::npos) << "a secret in the log: " << line;
}

TEST_F(LobbyTest, LookAlikeNamesAreTaken) {
    f.SignedUp("Alice");
    const ConnId c = f.Greeted("10.0.0.2");
    for (const char* name : {"Alice", "ALICE", "alice", "AIice", "A1ice"}) {
        f.Send(c, Register{name});
        EXPECT_EQ(f.NextError(c), ErrorCode::NameTaken) << name;
    }
    f.Send(c, Register{"Alicia"});
    EXPECT_TRUE(f.Next<Identity>(c).is_new);
}

TEST_F(LobbyTest, ANameIsTakenAgainOnlyWithItsSecret) {
    const ConnId first = f.SignedUp("Alice");
    // Alice must be gone from the lobby before the tests of her secret.
    f.lobby->Disconnected(first, f.now);
    // A wrong secret, and a name nobody has: the same answer.
    const ConnId c = f.Greeted("10.0.0.9");
    Secret wrong = f.secrets["Alice"];
    // Flips one bit of a single byte, so the secret is wrong while keeping its length.
    wrong[5] ^= 0x40;
    f.Send(c, SignIn{"Alice", wrong});
    EXPECT_EQ(f.NextError(c), ErrorCode::WrongSecret);
    f.Send(c, SignIn{"Nobody", wrong});
    // An unknown name gets the same WrongSecret as a known name with a bad secret, so the reply
    // does not show whether a name is registered.
    EXPECT_EQ(f.NextError(c), ErrorCode::WrongSecret);
    EXPECT_TRUE(f.LogHas("gave a wrong secret for Alice"));
    // Right secret, under any look-alike spelling of the name.
    f.Send(c, SignIn{"ALICE", f.secrets["Alice"]});
    const Identity id = f.Next<Identity>(c);
    EXPECT_FALSE(id.is_new);
    EXPECT_EQ(id.name, "Alice");
    EXPECT_EQ(id.secret, Secret{}) << "the secret is sent only once";
    // Signing in again elsewhere closes the older connection.
    const ConnId again = f.SignedIn("Alice", "10.0.0.3");
    EXPECT_EQ(f.Next<Goodbye>(c).reason, GoodbyeReason::SignedInElsewhere);
    EXPECT_TRUE(f.link.closed.count(c));
    EXPECT_EQ(f.lobby->signed_in(), 1u);
    // After the takeover the new connection can use the queue, so it fully holds the name.
    f.Send(again, QuickMatchJoin{});
    EXPECT_FALSE(f.Has<Error>(again));
}

TEST_F(LobbyTest, RequestsNeedTheRightStage) {
    const ConnId c = f.Greeted();
    // Each request that needs a name gets NotSignedIn without closing the connection, which is why
    // the same connection can go on to register.
    for (const Message& m : std::vector<Message>{QuickMatchJoin{}, Challenge{"bob"}, ListSets{}, Watch{1}}) {
        f.Send(c, m);
        EXPECT_EQ(f.NextError(c), ErrorCode::NotSignedIn);
    }
    f.Send(c, Register{"Alice"});
    f.Next<Identity>(c);
    // After registering, both Register and SignIn are refused, so a connection can hold only one
    // name at a time.
    f.Send(c, Register{"Other"});
    EXPECT_EQ(f.NextError(c), ErrorCode::AlreadySignedIn);
    f.Send(c, SignIn{"Alice", f.secrets["Alice"]});
    EXPECT_EQ(f.NextError(c), ErrorCode::AlreadySignedIn);
}

TEST_F(LobbyTest, EveryoneSeesWhoComesGoesAndWhatTheyDo) {
    // Lobby updates are gathered and sent only at Flush. Clearing after Flush drops Alice's own
    // sign-up messages, so the next Players she gets is the update about Bob.
    const ConnId a = f.SignedUp("Alice");
    f.Flush();
    f.Clear(a);
    const ConnId b = f.SignedUp("Bob");
    f.Flush();
    Players p = f.Next<Players>(a);
    // An update that is not a replacement carries only the changed entries, here Bob alone.
    EXPECT_FALSE(p.replace);
    EXPECT_EQ(p.players, (std::vector<PlayerEntry>{{"Bob", 1500, true, Status::Idle}}));
    f.Clear(b);
    f.Send(b, QuickMatchJoin{});
    f.Flush();
    p = f.Next<Players>(a);
    EXPECT_EQ(p.players, (std::vector<PlayerEntry>{{"Bob", 1500, true, Status::Looking}}));
    // Bob's own connection also gets the update with his status.
    EXPECT_EQ(EntryOf(f.Next<Players>(b), "Bob")->status, Status::Looking) << "a player sees their own status";
    f.Send(b, QuickMatchCancel{});
    f.Flush();
    EXPECT_EQ(f.Next<Players>(a).players[0].status, Status::Idle);
    // A player who leaves is reported with PlayerGone, not with a changed entry.
    f.lobby->Disconnected(b, f.now);
    f.Flush();
    EXPECT_EQ(f.Next<PlayerGone>(a).name, "Bob");
    // A newcomer gets the whole lobby at once.
    const ConnId c = f.Greeted("10.0.0.2");
    f.Send(c, Register{"Carol"});
    f.Next<Identity>(c);
    // The newcomer's full list holds Alice and Carol: Bob has left.
    p = f.Next<Players>(c);
    EXPECT_TRUE(p.replace);
    EXPECT_EQ(p.players.size(), 2u);
}

TEST_F(LobbyTest, ALongListComesInPiecesTheFirstReplacingTheOld) {
    // Each name comes from its own address, so the per-address limits on names and connections are
    // never reached over 300 sign-ups.
    for (int i = 0; i < 300; ++i) f.SignedUp("p" + std::to_string(1000 + i), "10.1." + std::to_string(i) + ".1");
    const ConnId c = f.Greeted("10.2.0.1");
    f.Send(c, Register{"last"});
    f.Next<Identity>(c);
    const Players first = f.Next<Players>(c);
    const Players second = f.Next<Players>(c);
    EXPECT_TRUE(first.replace);
    EXPECT_FALSE(second.replace);
    // With "last" there are 301 players. The first piece is full at kMaxListEntries and the second
    // holds the rest, so two pieces are enough only when kMaxListEntries is at least 151.
    EXPECT_EQ(first.players.size(), kMaxListEntries);
    EXPECT_EQ(first.players.size() + second.players.size(), 301u);
    EXPECT_TRUE(f.Next<Sets>(c).replace) << "an empty list of sets is still sent, to replace the old";
}

TEST_F(LobbyTest, QuickMatchPairsAndEachChoiceStaysHiddenUntilBothHaveChosen) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    const ConnId c = f.SignedUp("Carol");
    f.Send(a, QuickMatchJoin{});
    f.Send(b, QuickMatchJoin{});
    // One tick of the lobby lets the queue pair the two. With equal ratings of 1500 they are
    // paired on that tick.
    f.Advance(100);
    const MatchFound fa = f.Next<MatchFound>(a);
    const MatchFound fb = f.Next<MatchFound>(b);
    EXPECT_EQ(fa.set, fb.set);
    EXPECT_EQ(fa.side, 0) << "the longer waiting plays the left side";
    EXPECT_EQ(fb.side, 1);
    EXPECT_EQ(fa.opponent, "Bob");
    EXPECT_EQ(fb.opponent, "Alice");
    EXPECT_EQ(fa.rating, 1500);
    EXPECT_TRUE(fa.provisional);
    const uint64_t set = fa.set;

    // Carol, still in the lobby, hears of the new set with no characters yet and started false.
    const Sets sets = f.Next<Sets>(c);
    ASSERT_EQ(sets.sets.size(), 1u);
    EXPECT_EQ(sets.sets[0], (SetEntry{set, {"Alice", "Bob"}, {kNoCharacter, kNoCharacter}, false}));
    EXPECT_FALSE(f.Has<Players>(a)) << "players in a set hear nothing of the lobby";

    // One choice is not enough to start. A second choice by the same player is refused, a player
    // from outside gets NotYourSet, and an unknown id gets NoSuchSet.
    f.Send(a, Choose{set, 3});
    EXPECT_FALSE(f.Has<SetStart>(a));
    EXPECT_FALSE(f.Has<SetStart>(b)) << "nothing tells Bob what Alice chose";
    f.Send(a, Choose{set, 4});
    EXPECT_EQ(f.NextError(a), ErrorCode::AlreadyChosen);
    f.Send(c, Choose{set, 1});
    EXPECT_EQ(f.NextError(c), ErrorCode::NotYourSet);
    f.Send(c, Choose{set + 100, 1});
    EXPECT_EQ(f.NextError(c), ErrorCode::NoSuchSet);
    // The second choice starts the set. Both players get the same SetStart, with the characters in
    // side order: left's 3, then right's 7.
    f.Send(b, Choose{set, 7});
    const SetStart sa = f.Next<SetStart>(a);
    EXPECT_EQ(sa, (SetStart{set, {3, 7}}));
    EXPECT_EQ(f.Next<SetStart>(b), sa);
    f.Flush();
    // After a Flush the watchers' list shows the chosen characters and started true.
    EXPECT_EQ(f.Next<Sets>(c).sets[0], (SetEntry{set, {"Alice", "Bob"}, {3, 7}, true}));
    EXPECT_TRUE(f.LogHas("begins: Alice (acha) vs Bob (gen)"));
    // sets() exposes the lobby's live sets. The one set here is marked started.
    ASSERT_EQ(f.lobby->sets().size(), 1u);
    EXPECT_TRUE(f.lobby->sets().begin()->second.started);
}

TEST_F(LobbyTest, AChallengeIsDeclinedCancelledOrAccepted) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    const ConnId c = f.SignedUp("Carol");
    // Names are compared after folding, so "alice" counts as Alice challenging herself.
    f.Send(a, Challenge{"alice"});
    EXPECT_EQ(f.NextError(a), ErrorCode::SelfChallenge);
    f.Send(a, Challenge{"Nobody"});
    EXPECT_EQ(f.NextError(a), ErrorCode::NoSuchPlayer);

    // "BOB" resolves to the stored "Bob". The offer to Bob carries the challenge id with Alice's
    // name, rating and provisional flag.
    f.Send(a, Challenge{"BOB"});
    ChallengeSent sent = f.Next<ChallengeSent>(a);
    EXPECT_EQ(sent.name, "Bob");
    const ChallengeOffer offer = f.Next<ChallengeOffer>(b);
    EXPECT_EQ(offer, (ChallengeOffer{sent.id, "Alice", 1500, true}));
    f.Send(a, Challenge{"Carol"});
    EXPECT_EQ(f.NextError(a), ErrorCode::Busy) << "one challenge out at a time";
    f.Send(a, QuickMatchJoin{});
    EXPECT_EQ(f.NextError(a), ErrorCode::Busy) << "not in the queue while challenging";
    // Both wrong-party actions get NoSuchChallenge, the same error as for an unknown id.
    f.Send(c, ChallengeAnswer{sent.id, true});
    EXPECT_EQ(f.NextError(c), ErrorCode::NoSuchChallenge) << "only the challenged player answers";
    f.Send(b, ChallengeCancel{sent.id});
    EXPECT_EQ(f.NextError(b), ErrorCode::NoSuchChallenge) << "only the challenger cancels";
    f.Send(b, ChallengeAnswer{sent.id, false});
    // A decline closes the challenge for both sides and is logged.
    EXPECT_EQ(f.Next<ChallengeClosed>(a), (ChallengeClosed{sent.id, ChallengeEnd::Declined}));
    EXPECT_EQ(f.Next<ChallengeClosed>(b), (ChallengeClosed{sent.id, ChallengeEnd::Declined}));
    EXPECT_TRUE(f.LogHas("Bob declines Alice's challenge"));

    f.Send(a, Challenge{"Bob"});
    sent = f.Next<ChallengeSent>(a);
    f.Send(a, ChallengeCancel{sent.id});
    EXPECT_EQ(f.Next<ChallengeClosed>(b).why, ChallengeEnd::Cancelled);

    f.Send(a, Challenge{"Bob"});
    sent = f.Next<ChallengeSent>(a);
    // Carol's challenge to Bob is open at the same time as Alice's. Accepting Alice's closes
    // Carol's as Busy.
    f.Send(c, Challenge{"Bob"});
    const ChallengeSent from_carol = f.Next<ChallengeSent>(c);
    f.Send(b, ChallengeAnswer{sent.id, true});
    const MatchFound fa = f.Next<MatchFound>(a);
    EXPECT_EQ(fa.side, 0) << "the challenger plays the left side";
    EXPECT_EQ(f.Next<MatchFound>(b).opponent, "Alice");
    // Bob is in a set now: Carol's challenge to him is closed, and he cannot be challenged.
    EXPECT_EQ(f.Next<ChallengeClosed>(c), (ChallengeClosed{from_carol.id, ChallengeEnd::Busy}));
    f.Send(c, Challenge{"Bob"});
    EXPECT_EQ(f.NextError(c), ErrorCode::Busy);
}

TEST_F(LobbyTest, ChallengesExpireOrCloseWhenAPlayerLeaves) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    f.Send(a, Challenge{"Bob"});
    const uint32_t id = f.Next<ChallengeSent>(a).id;
    // No close at 29000 ms but a close by 30100 ms, so a challenge expires between those two times
    // after it was sent.
    f.Advance(29000);
    EXPECT_FALSE(f.Has<ChallengeClosed>(a));
    f.Advance(1100);
    EXPECT_EQ(f.Next<ChallengeClosed>(a), (ChallengeClosed{id, ChallengeEnd::Expired}));
    EXPECT_EQ(f.Next<ChallengeClosed>(b).why, ChallengeEnd::Expired);
    // An expired challenge can no longer be answered.
    f.Send(b, ChallengeAnswer{id, true});
    EXPECT_EQ(f.NextError(b), ErrorCode::NoSuchChallenge);

    f.Send(b, Challenge{"Alice"});
    f.Next<ChallengeSent>(b);
    // When the challenger disconnects, the challenged player sees the challenge closed as Gone.
    f.lobby->Disconnected(b, f.now);
    EXPECT_EQ(f.Next<ChallengeClosed>(a).why, ChallengeEnd::Gone);
}

TEST_F(LobbyTest, ASetLeftBeforeItBeganLeavesNoTrace) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    // QuickMatch returns with the set in the choosing stage: no character has been picked yet.
    const uint64_t set = f.QuickMatch(a, b);
    f.Send(a, LeaveSet{set});
    const SetEnd end = f.Next<SetEnd>(a);
    EXPECT_EQ(end.result, SetResult::Abandoned);
    EXPECT_EQ(end.reason, SetReason::Left);
    // Leaving before the start moves no rating, and nothing about the set is stored.
    EXPECT_EQ(end.change[0], (RatingChange{1500, 1500, true}));
    EXPECT_EQ(f.Next<SetEnd>(b), end);
    // Players back in the lobby get the whole player list again, because they heard no updates
    // while in the set.
    EXPECT_TRUE(f.Next<Players>(b).replace) << "back in the lobby: the whole of it";
    EXPECT_FALSE(f.storage->FindSet(int64_t(set)));
    EXPECT_TRUE(f.lobby->sets().empty());
    // Back in the lobby: both can queue again.
    f.Send(a, QuickMatchJoin{});
    EXPECT_FALSE(f.Has<Error>(a));
}

TEST_F(LobbyTest, APlayerGoneFromABegunSetForfeitsIt) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    const uint64_t set = f.QuickMatch(a, b);
    // Begin uses its default characters, 1 for the left side and 2 for the right.
    f.Begin(set, a, b);
    f.lobby->Disconnected(b, f.now);
    const SetEnd end = f.Next<SetEnd>(a);
    EXPECT_EQ(end.result, SetResult::LeftWon);
    EXPECT_EQ(end.reason, SetReason::Forfeit);
    // The left side wins by forfeit when the right side disconnects, and her rating rises. The
    // stored set keeps the characters, and it counts toward both players' sets.
    EXPECT_GT(end.change[0].after, end.change[0].before);
    const auto stored = f.storage->FindSet(int64_t(set));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->result, int(SetResult::LeftWon));
    EXPECT_EQ(stored->reason, int(SetReason::Forfeit));
    EXPECT_EQ(stored->chara, (std::array<int, 2>{1, 2}));
    EXPECT_EQ(f.storage->FindPlayer(NameKey("Alice"))->sets, 1);
    EXPECT_EQ(f.storage->FindPlayer(NameKey("Bob"))->sets, 1);
    EXPECT_TRUE(f.LogHas("Bob forfeits: left the set"));
}

TEST_F(LobbyTest, CharactersNotChosenInTimeAbandonTheSet) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    const uint64_t set = f.QuickMatch(a, b);
    // Only Alice chooses. No end at 59000 ms but an end by 60100 ms after the match, so the
    // choosing stage runs out between those times.
    f.Send(a, Choose{set, 0});
    f.Advance(59000);
    EXPECT_FALSE(f.Has<SetEnd>(a));
    f.Advance(1100);
    EXPECT_EQ(f.Next<SetEnd>(a).reason, SetReason::NoChoice);
    EXPECT_EQ(f.Next<SetEnd>(b).reason, SetReason::NoChoice);
}

TEST_F(LobbyTest, AFinishedSetChangesBothRatingsAsGlicko2Says) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    const uint64_t set = f.QuickMatch(a, b);
    // FinishSet is refused for a set not yet begun and for an unknown id, and accepted only for
    // the begun set.
    EXPECT_FALSE(f.lobby->FinishSet(set, SetResult::LeftWon, SetReason::Played, "")) << "not begun";
    f.Begin(set, a, b, 5, 6);
    EXPECT_FALSE(f.lobby->FinishSet(set + 1, SetResult::LeftWon, SetReason::Played, ""));
    ASSERT_TRUE(f.lobby->FinishSet(set, SetResult::LeftWon, SetReason::Played, ""));

    // The expected ratings come from RateSet itself: two default ratings with a score of 1.0 for
    // the left side. WireRating converts each to the form SetEnd carries.
    const auto [left, right] = server::RateSet(server::Rating{}, server::Rating{}, 1.0);
    const SetEnd end = f.Next<SetEnd>(a);
    EXPECT_EQ(end, f.Next<SetEnd>(b));
    EXPECT_EQ(end.result, SetResult::LeftWon);
    EXPECT_EQ(end.change[0], (RatingChange{1500, server::WireRating(left.rating), true}));
    EXPECT_EQ(end.change[1], (RatingChange{1500, server::WireRating(right.rating), true}));
    // From 1500 with deviation 350, one win moves each rating by more than 100 points, up for the
    // winner and down for the loser.
    EXPECT_GT(end.change[0].after, 1600);
    EXPECT_LT(end.change[1].after, 1400);

    // The ladder lists the winner first and keeps the full rating, which is compared with left and
    // not with the wire value.
    const auto ladder = f.storage->Ladder();
    ASSERT_EQ(ladder.size(), 2u);
    EXPECT_EQ(ladder[0].name, "Alice");
    EXPECT_EQ(ladder[0].rating, left);
    EXPECT_EQ(ladder[0].sets, 1);
    EXPECT_EQ(ladder[1].rating, right);

    // Bob's own list shows him on side 1 against Alice, with the characters in side order and his
    // own rating change. replay is false because FinishSet was given no file name.
    f.Send(b, ListSets{});
    const SetList list = f.Next<SetList>(b);
    ASSERT_EQ(list.sets.size(), 1u);
    const SetSummary& s = list.sets[0];
    EXPECT_EQ(s.set, set);
    EXPECT_EQ(s.side, 1);
    EXPECT_EQ(s.opponent, "Alice");
    EXPECT_EQ(s.chara, (std::array<uint8_t, 2>{5, 6}));
    EXPECT_EQ(s.result, SetResult::LeftWon);
    EXPECT_EQ(s.mine, end.change[1]);
    EXPECT_FALSE(s.replay);

    // Signed in again later, the new rating and the count of sets stay.
    f.lobby->Disconnected(a, f.now);
    const ConnId again = f.Greeted();
    f.Send(again, SignIn{"Alice", f.secrets["Alice"]});
    const Identity id = f.Next<Identity>(again);
    EXPECT_EQ(id.rating.rating, server::WireRating(left.rating));
    EXPECT_EQ(id.sets, 1u);
}

TEST_F(LobbyTest, ReplaysGoOnlyToTheSetsPlayers) {
    // Addresses of their own: the many requests here stay within each one's limit.
    const ConnId a = f.SignedUp("Alice", "10.0.1.1");
    const ConnId b = f.SignedUp("Bob", "10.0.1.2");
    const ConnId c = f.SignedUp("Carol", "10.0.1.3");
    const uint64_t set = f.QuickMatch(a, b);
    f.Begin(set, a, b);
    // The byte i*31+7 (mod 256) varies with position, so a piece at the wrong offset or dropped
    // would make the reassembled file differ.
    std::vector<uint8_t> file(70000);
    for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 31 + 7);
    // The file is written under replays/, and FinishSet is given only the bare file name.
    scratch::WriteBytes(f.dir() + "replays/set-1.q2r", file);
    ASSERT_TRUE(f.lobby->FinishSet(set, SetResult::RightWon, SetReason::Played, "set-1.q2r"));

    // The connection lags: nothing goes out until it has taken in what it was sent.
    f.link.backlog[a] = size_t(1) << 20;
    f.Clear(a);
    f.Send(a, GetReplay{set});
    f.Advance(10);
    EXPECT_FALSE(f.Has<ReplayData>(a));
    f.Send(a, GetReplay{set});
    EXPECT_EQ(f.NextError(a), ErrorCode::Busy) << "one download at a time";
    // With the backlog at zero, the next tick sends the pieces. Each carries the full size, and
    // its offset equals the bytes received so far.
    f.link.backlog[a] = 0;
    f.Advance(10);
    std::vector<uint8_t> got;
    while (f.Has<ReplayData>(a)) {
        const ReplayData d = f.Next<ReplayData>(a);
        EXPECT_EQ(d.set, set);
        EXPECT_EQ(d.total, file.size());
        EXPECT_EQ(d.offset, got.size());
        got.insert(got.end(), d.bytes.begin(), d.bytes.end());
    }
    EXPECT_EQ(got, file);

    f.Send(c, GetReplay{set});
    EXPECT_EQ(f.NextError(c), ErrorCode::NotYourSet);
    f.Send(c, GetReplay{set + 50});
    EXPECT_EQ(f.NextError(c), ErrorCode::NoSuchSet);
    // A set with no replay, one whose file is gone, one whose name is not the server's own.
    for (const char* name : {"", "missing.q2r", "../quarvel2-server.sqlite3", ".hidden"}) {
        // Each case plays a new set between the same two players, so with the first set Bob's list
        // holds five.
        const uint64_t s = f.QuickMatch(a, b);
        f.Begin(s, a, b);
        ASSERT_TRUE(f.lobby->FinishSet(s, SetResult::Draw, SetReason::Played, name));
        f.Send(b, GetReplay{s});
        EXPECT_EQ(f.NextError(b), ErrorCode::NoReplay) << name;
    }
    f.Send(b, ListSets{});
    const SetList list = f.Next<SetList>(b);
    ASSERT_EQ(list.sets.size(), 5u);
    // The newest set comes first, so the first set with its replay is last in the list.
    EXPECT_EQ(list.sets.back().set, set) << "newest first";
    EXPECT_TRUE(list.sets.back().replay);
}

TEST_F(LobbyTest, AnyoneCanWatchASetAndHearsHowItEnded) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    const ConnId c = f.SignedUp("Carol");
    const uint64_t set = f.QuickMatch(a, b);
    // An unknown set id gives NoSuchSet, and a player of the set may not watch it.
    f.Send(c, Watch{set + 1});
    EXPECT_EQ(f.NextError(c), ErrorCode::NoSuchSet);
    f.Send(a, Watch{set});
    EXPECT_EQ(f.NextError(a), ErrorCode::Busy) << "a player of the set";
    f.Send(c, Watch{set});
    EXPECT_EQ(f.Next<Watching>(c).set, set);
    f.Flush();
    // A watcher's status shows as Watching, and watching blocks the queue as Busy.
    EXPECT_EQ(EntryOf(f.Next<Players>(c), "Carol")->status, Status::Watching);
    f.Send(c, QuickMatchJoin{});
    EXPECT_EQ(f.NextError(c), ErrorCode::Busy);
    f.Begin(set, a, b);
    ASSERT_TRUE(f.lobby->FinishSet(set, SetResult::LeftWon, SetReason::Played, ""));
    // The watcher also gets the SetEnd and returns to idle.
    EXPECT_EQ(f.Next<SetEnd>(c).result, SetResult::LeftWon);
    f.Send(c, QuickMatchJoin{});
    EXPECT_FALSE(f.Has<Error>(c)) << "back to idle";
}

TEST_F(LobbyTest, RequestsFromOneAddressAreRateLimited) {
    const ConnId a = f.SignedUp("Alice", "10.0.0.5");
    const ConnId b = f.SignedUp("Bob", "10.0.0.5");  // the same address shares the limit
    for (int i = 0; i < 38; ++i) f.Send(i % 2 ? a : b, ListSets{});  // 40 at once, two spent registering
    EXPECT_FALSE(f.Has<Error>(a));
    // After the 38 requests above this one is over the budget, and it gets TooFast.
    f.Send(a, ListSets{});
    EXPECT_EQ(f.NextError(a), ErrorCode::TooFast);
    // A second later ten more are allowed.
    f.Advance(1000);
    f.Clear(a);
    for (int i = 0; i < 10; ++i) f.Send(a, ListSets{});
    EXPECT_FALSE(f.Has<Error>(a));
    // Flooding on closes the connection.
    for (int i = 0; i < 60 && !f.link.closed.count(a); ++i) f.Send(a, ListSets{});
    EXPECT_EQ(f.Next<Goodbye>(a).reason, GoodbyeReason::TooFast);
    // Another address is not held back.
    const ConnId c = f.SignedUp("Carol", "10.0.0.6");
    f.Send(c, ListSets{});
    EXPECT_TRUE(f.Has<SetList>(c));
}

TEST_F(LobbyTest, NewNamesAndConnectionsFromOneAddressAreLimited) {
    for (int i = 0; i < 5; ++i) f.SignedUp("name" + std::to_string(i), "10.0.0.7");
    ConnId c = f.Greeted("10.0.0.7");
    f.Send(c, Register{"onemore"});
    EXPECT_EQ(f.NextError(c), ErrorCode::TooManyNames);
    // 3600*1000/5 is 720000 ms, twelve minutes. Waiting one second more than that frees room for
    // one new name.
    f.Advance(3600 * 1000 / 5 + 1000);  // five an hour: one more after a fifth of an hour
    c = f.Greeted("10.0.0.7");
    f.Send(c, Register{"onemore"});
    EXPECT_TRUE(f.Next<Identity>(c).is_new);

    // Ten connections at once, then one more a second or two.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(f.lobby->Connected(100 + i, "10.0.0.8", f.now));
    EXPECT_FALSE(f.lobby->Connected(200, "10.0.0.8", f.now));
    EXPECT_TRUE(f.LogHas("10.0.0.8 refused: connecting too often"));
    EXPECT_TRUE(f.lobby->Connected(201, "10.0.0.9", f.now));
    // Two seconds later the address may connect again. Another address was never held back.
    f.now += 2000;
    EXPECT_TRUE(f.lobby->Connected(202, "10.0.0.8", f.now));
}

TEST_F(LobbyTest, SilentAndLaggingConnectionsAreClosed) {
    const ConnId silent = f.Connect();
    // The silent connection must send its hello within a time set by the lobby: it is still open
    // at 4000 ms and closed by 5100 ms.
    f.Advance(4000);
    const ConnId nameless = f.Greeted();
    const ConnId lagging = f.SignedUp("Alice");
    // The greeted connection gets longer, between 1100 and 30100 ms after its greeting, to
    // register or sign in.
    f.Advance(1100);
    EXPECT_EQ(f.Next<Goodbye>(silent).reason, GoodbyeReason::TooSlow);
    EXPECT_FALSE(f.link.closed.count(nameless));
    f.Advance(29000);
    EXPECT_EQ(f.Next<Goodbye>(nameless).reason, GoodbyeReason::TooSlow);
    EXPECT_FALSE(f.link.closed.count(lagging)) << "a signed-in player may idle";
    // A backlog of 262145 bytes, one over 256 KiB, closes even a signed-in player on the next
    // tick.
    f.link.backlog[lagging] = (size_t(256) << 10) + 1;
    f.Advance(100);
    EXPECT_TRUE(f.link.closed.count(lagging));
    EXPECT_EQ(f.lobby->connections(), 0u);
}

TEST_F(LobbyTest, StoppingAbandonsEverySetAndSaysGoodbye) {
    const ConnId a = f.SignedUp("Alice");
    const ConnId b = f.SignedUp("Bob");
    const ConnId c = f.SignedUp("Carol");
    const ConnId d = f.SignedUp("Dave");
    const uint64_t begun = f.QuickMatch(a, b);
    f.Begin(begun, a, b);
    const uint64_t choosing = f.QuickMatch(c, d);
    // Shutdown sends SetEnd only to the players of the begun set. Every connection gets a Goodbye
    // and is closed.
    f.lobby->Shutdown(f.now);
    for (const ConnId x : {a, b}) EXPECT_EQ(f.Next<SetEnd>(x).reason, SetReason::ServerStopped);
    for (const ConnId x : {a, b, c, d}) {
        EXPECT_EQ(f.Next<Goodbye>(x).reason, GoodbyeReason::ServerClosing);
        EXPECT_TRUE(f.link.closed.count(x));
    }
    // The begun set is stored as Abandoned. The set still in choosing is not stored, and no
    // player's set count rises.
    EXPECT_EQ(f.storage->FindSet(int64_t(begun))->result, int(SetResult::Abandoned));
    EXPECT_FALSE(f.storage->FindSet(int64_t(choosing)));
    for (const auto& row : f.storage->Ladder()) EXPECT_EQ(row.sets, 0);
}

TEST_F(LobbyTest, AStorageFailureIsAnErrorForThePlayerAndChangesNothing) {
    const ConnId a = f.SignedUp("Alice");
    // Dropping the ratings table makes registration fail inside storage.
    f.storage->db().Run("DROP TABLE ratings");
    const ConnId c = f.Greeted("10.0.0.2");
    f.Send(c, Register{"Bob"});
    EXPECT_EQ(f.NextError(c), ErrorCode::ServerTrouble);
    // The players table holds no row under the key "bob", so the failed registration left nothing
    // behind.
    EXPECT_FALSE(f.storage->db().Run("SELECT id FROM players WHERE name_key = 'bob'").size())
        << "the half-made player was rolled back";
    // Requests that do not touch the dropped table are still served, and the failure is logged
    // with what was being done.
    f.Send(a, ListSets{});
    EXPECT_TRUE(f.Has<SetList>(a)) << "what still works, works";
    EXPECT_TRUE(f.LogHas("storage: registering Bob"));
}

}  // namespace
}  // namespace quarvel::test
