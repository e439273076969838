// The lobby's plain logic, fed what a server may send, true or hostile: the lists stay bounded and
// follow the updates; a replay comes down only in order, for the set asked for, with one total;
// the identity file keeps each server's secrets apart, readable by the player only, and shrugs off
// a damaged file; a server's address is read as a player types it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "lobby/address.h"
#include "online_lobby.h"
#include "online_settings.h"

namespace quarvel::app {
namespace {

using namespace lobby;

// Apply returns true for list messages and false for anything else. A Players message with true
// replaces the whole list. One with false updates entries by name, and names fold so that "ALICE"
// and "A1ice" find the entry written as "Alice". Welcome and ChallengeOffer at the end leave the
// lists alone and return false.
TEST(OnlineLobbyLists, FollowTheUpdatesAndTheWholeListReplacesThem) {
    LobbyLists l;
    EXPECT_TRUE(l.Apply(Players{true, {{"Alice", 1500, true, Status::Idle}, {"Bob", 1620, false, Status::Looking}}}));
    EXPECT_TRUE(l.Apply(Players{false, {{"ALICE", 1510, true, Status::Playing}}}));  // the same name, folded
    ASSERT_EQ(l.players.size(), 2u);
    EXPECT_EQ(l.Player("alice")->status, Status::Playing);
    EXPECT_EQ(l.Player("A1ice")->rating, 1510);
    // Removal folds the name as well: "bob" takes away the entry added as "Bob".
    EXPECT_TRUE(l.Apply(PlayerGone{"bob"}));
    EXPECT_EQ(l.Player("Bob"), nullptr);
    // The second Sets message carries the same id, 7, so it updates that set in place: its
    // characters become 2 and 4 and it is marked started. There is still one entry.
    EXPECT_TRUE(l.Apply(Sets{false, {{7, {"Alice", "Carol"}, {kNoCharacter, kNoCharacter}, false}}}));
    EXPECT_TRUE(l.Apply(Sets{false, {{7, {"Alice", "Carol"}, {2, 4}, true}}}));
    ASSERT_EQ(l.sets.size(), 1u);
    EXPECT_TRUE(l.sets.at(7).started);
    EXPECT_TRUE(l.Apply(SetGone{7}));
    // Forgetting an id never seen is still a handled message: it returns true and changes nothing.
    EXPECT_TRUE(l.Apply(SetGone{99}));  // unknown: nothing to forget
    EXPECT_TRUE(l.sets.empty());
    // A full list replaces everything, so only Dora is left.
    EXPECT_TRUE(l.Apply(Players{true, {{"Dora", 1400, true, Status::Idle}}}));
    ASSERT_EQ(l.players.size(), 1u);
    EXPECT_FALSE(l.Apply(Welcome{}));
    EXPECT_FALSE(l.Apply(ChallengeOffer{1, "Dora", 1400, true}));
}

TEST(OnlineLobbyLists, AServerCannotMakeThemGrowPastTheirBound) {
    LobbyLists l;
    // Each part offers kMaxListEntries fresh players and sets. Only part 0 replaces the lists;
    // later parts add new names and ids. The loop runs until at least kMaxPlayers + 600 players
    // have been offered, well past the bound.
    for (size_t part = 0; part * kMaxListEntries < LobbyLists::kMaxPlayers + 600; ++part) {
        Players p{part == 0, {}};
        Sets s{part == 0, {}};
        for (size_t i = 0; i < kMaxListEntries; ++i) {
            const size_t n = part * kMaxListEntries + i;
            p.players.push_back({"p" + std::to_string(n), 1500, true, Status::Idle});
            s.sets.push_back({n + 1, {"aaa", "bbb"}, {kNoCharacter, kNoCharacter}, false});
        }
        l.Apply(p);
        l.Apply(s);
    }
    // However much was offered, each list stops at its own bound.
    EXPECT_EQ(l.players.size(), LobbyLists::kMaxPlayers);
    EXPECT_EQ(l.sets.size(), LobbyLists::kMaxSets);
    // Entries already known still change.
    l.Apply(Players{false, {{"p0", 1234, false, Status::Watching}}});
    // p0 has been known since part 0, so its update still applies to a full list.
    EXPECT_EQ(l.Player("p0")->rating, 1234);
}

// Builds a piece of the replay of `set` whose file is `total` bytes long. It carries n copies of
// `fill` placed at `offset`.
ReplayData Piece(uint64_t set, uint32_t total, uint32_t offset, size_t n, uint8_t fill) {
    return ReplayData{set, total, offset, std::vector<uint8_t>(n, fill)};
}

// Pieces are ignored until Start names a set, and pieces of any other set are ignored after that.
// Add gives More while the bytes held are short of the total and Done once they reach it: 0 + 4 =
// 4 of 10 is More, then 4 + 6 = 10 is Done.
TEST(OnlineReplayDownload, PiecesInOrderMakeTheFile) {
    ReplayDownload d;
    EXPECT_EQ(d.Add(Piece(5, 10, 0, 4, 1)), ReplayDownload::Step::Ignored) << "nothing asked for";
    d.Start(5);
    EXPECT_EQ(d.Add(Piece(6, 10, 0, 4, 1)), ReplayDownload::Step::Ignored) << "another set";
    EXPECT_EQ(d.Add(Piece(5, 10, 0, 4, 1)), ReplayDownload::Step::More);
    EXPECT_EQ(d.Add(Piece(5, 10, 4, 6, 2)), ReplayDownload::Step::Done);
    EXPECT_EQ(d.bytes(), (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
}

// After a first piece of bytes 0 to 3, the next piece must start at 4. Each case breaks that: it
// starts at 5 or at 0, it overlaps from 3, it changes the total from 10 to 12, it ends at 4 + 7 =
// 11 past 10, or it is empty.
TEST(OnlineReplayDownload, AnythingOutOfOrderStopsIt) {
    const struct {
        const char* what;
        ReplayData second;
    } cases[] = {
        {"a gap", Piece(5, 10, 5, 5, 2)},
        {"a repeat", Piece(5, 10, 0, 4, 1)},
        {"an overlap", Piece(5, 10, 3, 7, 2)},
        {"the total changed", Piece(5, 12, 4, 6, 2)},
        {"past the end", Piece(5, 10, 4, 7, 2)},
        {"empty", Piece(5, 10, 4, 0, 2)},
    };
    for (const auto& c : cases) {
        ReplayDownload d;
        d.Start(5);
        ASSERT_EQ(d.Add(Piece(5, 10, 0, 4, 1)), ReplayDownload::Step::More);
        EXPECT_EQ(d.Add(c.second), ReplayDownload::Step::Bad) << c.what;
    }
    // On a fresh download a first piece not at offset 0 gives Bad. The next two calls also expect
    // Bad, for a total of zero and for one past kMaxReplayBytes.
    ReplayDownload d;
    d.Start(5);
    EXPECT_EQ(d.Add(Piece(5, 10, 2, 4, 1)), ReplayDownload::Step::Bad) << "not from the start";
    EXPECT_EQ(d.Add(Piece(5, 0, 0, 1, 1)), ReplayDownload::Step::Bad) << "no total";
    EXPECT_EQ(d.Add(Piece(5, kMaxReplayBytes + 1, 0, 1, 1)), ReplayDownload::Step::Bad) << "too large";
}

// Each change holds a rating before, a rating after and a provisional flag; a provisional rating
// prints with "?". The result names sides by the left and right names given, so RightWon reads as
// Bob. A forfeit names the other side as the one who forfeited. With no changes at all, the text
// says no rating changed.
TEST(OnlineTexts, ResultsAndRatingChangesAsPlayersReadThem) {
    SetEnd won{3, SetResult::RightWon, SetReason::Played, {{{1500, 1338, true}, {1500, 1662, true}}}};
    EXPECT_EQ(ResultText(won, "Alice", "Bob"), "Bob won.");
    EXPECT_EQ(RatingChangeText(won, "Alice", "Bob"), "Alice 1500 -> 1338?, Bob 1500 -> 1662?");
    SetEnd forfeit = won;
    forfeit.result = SetResult::LeftWon;
    forfeit.reason = SetReason::Forfeit;
    forfeit.change[0].provisional = false;
    EXPECT_EQ(ResultText(forfeit, "Alice", "Bob"), "Alice won: Bob forfeited.");
    EXPECT_EQ(RatingChangeText(forfeit, "Alice", "Bob"), "Alice 1500 -> 1338, Bob 1500 -> 1662?");
    const SetEnd off{3, SetResult::Abandoned, SetReason::NoChoice, {}};
    EXPECT_EQ(ResultText(off, "Alice", "Bob"),
              "The set was called off: the characters were not both chosen in time.");
    EXPECT_EQ(RatingChangeText(off, "Alice", "Bob"), "No rating changed.");
    EXPECT_EQ(RatingText(1500, true), "1500?");
    EXPECT_EQ(CharaText(0), "Phew");
    EXPECT_EQ(CharaText(7), "Gen");
    EXPECT_EQ(CharaText(kNoCharacter), "?");
    // Every error code from 1 through kLastErrorCode must have some text.
    for (uint8_t code = 1; code <= kLastErrorCode; ++code) EXPECT_FALSE(ErrorText(ErrorCode(code)).empty());
}

// Accepted: a host, trimmed of spaces, with an optional port of digits from 1 to 65535; without a
// port it takes kDefaultPort. Refused: an empty host or port, 0, 65536, letters, a sign, a bare
// IPv6 address, inner spaces, ';' and '/'. A refusal always comes with a one-line error.
TEST(OnlineAddress, AsAPlayerTypesIt) {
    const struct {
        const char* text;
        bool ok;
        const char* host = "";
        uint16_t port = 0;
    } cases[] = {
        {"127.0.0.1:7000", true, "127.0.0.1", 7000},
        {"  quarvel.example.org  ", true, "quarvel.example.org", kDefaultPort},
        {"my-server_2", true, "my-server_2", kDefaultPort},
        {"host:65535", true, "host", 65535},
        {"", false},
        {":7000", false},
        {"host:", false},
        {"host:0", false},
        {"host:65536", false},
        {"host:12a", false},
        {"host:+80", false},
        {"::1", false},
        {"a b", false},
        {"host;rm -rf", false},
        {"host/path", false},
    };
    for (const auto& c : cases) {
        std::string host, error;
        uint16_t port = 0;
        EXPECT_EQ(ParseServerAddress(c.text, host, port, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    std::string host, error;
    uint16_t port = 0;
    // 254 characters is one more than a host name can be, so it is refused.
    EXPECT_FALSE(ParseServerAddress(std::string(254, 'a'), host, port, error)) << "longer than a host name can be";
}

// Gives a distinct secret for each seed, byte i being seed + 7·i, wrapping at 256. Seed 1 gives 1,
// 8, 15, and so on.
Secret SecretOf(uint8_t seed) {
    Secret s;
    for (size_t i = 0; i < s.size(); ++i) s[i] = uint8_t(seed + i * 7);
    return s;
}

// The file lives in a folder that does not exist yet, so Remember must create it. Remember with no
// secret only records the last server and name, so Bob never has a secret. Secrets are kept per
// server and per folded name, so Alice's secret on b:2 stays apart from her secret on a:1.
TEST(OnlineSettingsFile, KeepsEachServersSecretsReadableByThePlayerOnly) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/sub/online.conf";
    OnlineSettings s(file);
    EXPECT_EQ(s.server(), "");
    EXPECT_EQ(s.name(), "");
    EXPECT_FALSE(s.SecretOf("a:1", "Alice"));
    const Secret alice = SecretOf(1), other = SecretOf(50);
    ASSERT_TRUE(s.Remember("a:1", "Alice", &alice));
    ASSERT_TRUE(s.Remember("b:2", "Alice", &other));
    ASSERT_TRUE(s.Remember("a:1", "Bob", nullptr));  // signed in: no new secret
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const OnlineSettings again(file);
    EXPECT_EQ(again.server(), "a:1");
    EXPECT_EQ(again.name(), "Bob");
    EXPECT_EQ(again.SecretOf("a:1", "Alice"), alice);
    EXPECT_EQ(again.SecretOf("a:1", "AL1CE"), alice) << "names compare as the server compares them";
    EXPECT_EQ(again.SecretOf("b:2", "Alice"), other);
    EXPECT_FALSE(again.SecretOf("a:1", "Bob"));
    EXPECT_FALSE(again.SecretOf("c:3", "Alice"));

    // A new secret for the same name replaces the old one.
    const Secret renewed = SecretOf(99);
    // "alice" folds to the same name as "Alice", so this replaces her secret rather than adding a
    // second one.
    ASSERT_TRUE(s.Remember("a:1", "alice", &renewed));
    EXPECT_EQ(OnlineSettings(file).SecretOf("a:1", "Alice"), renewed);
}

TEST(OnlineSettingsFile, AWiderFileIsMadePrivateAndOnlyTheNewestNamesAreKept) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/online.conf";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts out readable by others; after the writes below it must no longer be
        // readable by group or others.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    OnlineSettings s(file);
    // Five more names than kMaxIdentities are remembered. The five oldest, name0 to name4, are
    // dropped, and name5 onward are kept.
    for (int i = 0; i < OnlineSettings::kMaxIdentities + 5; ++i) {
        const Secret secret = SecretOf(uint8_t(i));
        ASSERT_TRUE(s.Remember("h:1", "name" + std::to_string(i), &secret));
    }
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_FALSE(s.SecretOf("h:1", "name0"));
    EXPECT_FALSE(s.SecretOf("h:1", "name4"));
    EXPECT_EQ(s.SecretOf("h:1", "name5"), SecretOf(5));
    EXPECT_EQ(s.SecretOf("h:1", "name68"), SecretOf(68));
}

TEST(OnlineSettingsFile, DamagedEntriesAreLeftOut) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/online.conf";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Entries 1 to 3 each have one fault: the secret is too short, the name is not accepted,
        // or the secret is not hex. Entry 4 has 64 hex digits of 'f'. The last name contains
        // markup.
        f.write("[identities]\n"
                "1\\server=h:1\n1\\name=Short\n1\\secret=abcd\n"                       // too short
                "2\\server=h:1\n2\\name=x\n2\\secret=" + QByteArray(64, '0') + "\n"  // not a name
                "3\\server=h:1\n3\\name=Bad\n3\\secret=" + QByteArray(64, 'z') + "\n"  // not hex
                "4\\server=h:1\n4\\name=Good\n4\\secret=" + QByteArray(64, 'f') + "\n"
                "size=4\n[last]\nname=<b>no</b>\nserver=h:1\n");
    }
    const OnlineSettings s(file);
    EXPECT_FALSE(s.SecretOf("h:1", "Short"));
    EXPECT_FALSE(s.SecretOf("h:1", "x"));
    EXPECT_FALSE(s.SecretOf("h:1", "Bad"));
    // The 64 'f' digits read as a secret whose every byte is 0xff.
    Secret all_ff;
    all_ff.fill(0xff);
    EXPECT_EQ(s.SecretOf("h:1", "Good"), all_ff);
    // The rejected last name reads as empty, while the last server is still kept.
    EXPECT_EQ(s.name(), "") << "not a name";
    EXPECT_EQ(s.server(), "h:1");
}

}  // namespace
}  // namespace quarvel::app
