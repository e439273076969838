// The byte form of the session messages: every kind survives a round trip, and anything that is
// not exactly one well-formed message (cut short, padded, out of range) is refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "net/protocol.h"
#include "net/session.h"
#include "replay/replay.h"
#include "shell/frame.h"
#include "replay/state.h"
#include "world.h"

namespace quarvel::test {
namespace {

using net::Kind;
using net::Message;

std::vector<Message> Samples() {
    std::vector<Message> v;
    Message m;
    m.kind = Kind::Hello;
    m.rules = 7;
    m.game_version = "1.2.3";
    v.push_back(m);
    m = {};
    m.kind = Kind::Refuse;
    m.refuse = net::RefuseReason::Busy;
    m.protocol = 1;
    m.rules = 300;
    m.game_version = "0.9";
    v.push_back(m);
    m = {};
    m.kind = Kind::Welcome;
    m.token = 0x1122334455667788ull;
    m.lockstep = true;
    m.lockstep_delay = 3;
    m.start = {1, 2, 3, 4, 5};
    v.push_back(m);
    for (Kind k : {Kind::Ready, Kind::Start, Kind::Started}) {
        m = {};
        m.kind = k;
        m.token = 9;
        v.push_back(m);
    }
    m = {};
    m.kind = Kind::Inputs;
    m.token = 9;
    m.tick = 17;
    m.ack = 12;
    m.at = 20;
    m.advantage = -250;
    m.pads = {0, 1, 2, 4, 8, 16, 31};
    v.push_back(m);
    m.pads.clear();  // acknowledgements only: everything of this side is acknowledged
    m.advantage = 32767;
    v.push_back(m);
    for (Kind k : {Kind::Hash, Kind::Ping, Kind::Pong}) {
        m = {};
        m.kind = k;
        m.token = 9;
        m.tick = 40;
        m.value = 0xfeedfacecafebeefull;
        v.push_back(m);
    }
    m = {};
    m.kind = Kind::Bye;
    m.token = 9;
    m.bye = net::ByeReason::Desync;
    v.push_back(m);
    return v;
}

TEST(Protocol, EveryKindSurvivesARoundTrip) {
    for (const Message& m : Samples()) {
        SCOPED_TRACE(int(m.kind));
        const auto bytes = net::Encode(m);
        Message back;
        ASSERT_TRUE(net::Decode(bytes.data(), bytes.size(), back));
        EXPECT_EQ(back.kind, m.kind);
        EXPECT_EQ(back.token, m.token);
        EXPECT_EQ(back.tick, m.tick);
        EXPECT_EQ(back.ack, m.ack);
        EXPECT_EQ(back.at, m.at);
        EXPECT_EQ(back.advantage, m.advantage);
        EXPECT_EQ(back.value, m.value);
        EXPECT_EQ(back.pads, m.pads);
        EXPECT_EQ(back.start, m.start);
        EXPECT_EQ(back.protocol, m.protocol);
        EXPECT_EQ(back.rules, m.rules);
        EXPECT_EQ(back.game_version, m.game_version);
        EXPECT_EQ(net::Encode(back), bytes);
    }
}

TEST(Protocol, CutOrPaddedMessagesAreRefused) {
    for (const Message& m : Samples()) {
        SCOPED_TRACE(int(m.kind));
        auto bytes = net::Encode(m);
        Message back;
        // A hello or a refusal without its last field is one of protocol 1, which sends no rules
        // version: it reads, saying so; any other cut does not.
        const bool has_rules = m.kind == Kind::Hello || m.kind == Kind::Refuse;
        for (size_t n = 0; n < bytes.size(); ++n) {
            if (has_rules && n == bytes.size() - 2) {
                ASSERT_TRUE(net::Decode(bytes.data(), n, back));
                EXPECT_EQ(back.rules, 0);
                EXPECT_EQ(back.game_version, m.game_version);
                continue;
            }
            EXPECT_FALSE(net::Decode(bytes.data(), n, back)) << n << " bytes";
        }
        bytes.push_back(0);
        EXPECT_FALSE(net::Decode(bytes.data(), bytes.size(), back));
    }
}

TEST(Protocol, ValuesOutOfRangeAreRefused) {
    struct Bad {
        const char* what;
        std::function<void(Message&)> spoil;
    };
    auto of_kind = [](Kind k) {
        for (const Message& m : Samples())
            if (m.kind == k) return m;
        return Message{};
    };
    Message inputs = of_kind(Kind::Inputs);
    Message welcome = of_kind(Kind::Welcome);
    const std::vector<std::pair<Message, Bad>> cases = {
        {inputs, {"a pad bit the game does not have", [](Message& m) { m.pads[0] = 32; }}},
        {inputs, {"tick 0", [](Message& m) { m.tick = 0; }}},
        {inputs, {"a tick past any session", [](Message& m) { m.tick = net::kMaxTick + 1; }}},
        {inputs, {"pads that run past any session", [](Message& m) { m.tick = net::kMaxTick - 2; }}},
        {inputs, {"too many pads", [](Message& m) { m.pads.assign(net::kMaxInputsPerMessage + 1, 0); }}},
        {inputs, {"an acknowledgement past any session", [](Message& m) { m.ack = net::kMaxTick + 1; }}},
        {inputs, {"a sender's tick past any session", [](Message& m) { m.at = net::kMaxTick + 1; }}},
        {welcome, {"an input delay past the cap", [](Message& m) { m.lockstep_delay = net::kMaxInputDelay + 1; }}},
        {welcome, {"no start state", [](Message& m) { m.start.clear(); }}},
    };
    for (auto [m, bad] : cases) {
        SCOPED_TRACE(bad.what);
        bad.spoil(m);
        const auto bytes = net::Encode(m);
        Message back;
        EXPECT_FALSE(net::Decode(bytes.data(), bytes.size(), back));
    }
    // Byte-level spoils: magic, kind, a version string with a control character, a bad reason.
    auto hello = net::Encode(Samples()[0]);
    Message back;
    auto spoiled = hello;
    spoiled[0] = 'X';
    EXPECT_FALSE(net::Decode(spoiled.data(), spoiled.size(), back));
    spoiled = hello;
    spoiled[4] = 0;
    EXPECT_FALSE(net::Decode(spoiled.data(), spoiled.size(), back));
    spoiled = hello;
    spoiled[spoiled.size() - 3] = '\n';  // the version text's last character (the rules version follows)
    EXPECT_FALSE(net::Decode(spoiled.data(), spoiled.size(), back));
    auto bye = net::Encode(Samples().back());
    bye.back() = 0;
    EXPECT_FALSE(net::Decode(bye.data(), bye.size(), back));
}

TEST(Protocol, AStartStateInflatesOnlyToItsStatedSize) {
    Message welcome;
    welcome.kind = Kind::Welcome;
    welcome.token = 5;
    welcome.start.assign(6000, 0);  // a start state is mostly zeros: it travels in one datagram
    welcome.start[100] = 7;
    const auto bytes = net::Encode(welcome);
    EXPECT_LT(bytes.size(), 200u);
    Message back;
    ASSERT_TRUE(net::Decode(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.start, welcome.start);
    // The stated size (after magic, kind, token, lockstep and delay) must be what inflates.
    constexpr size_t kRawSize = 4 + 1 + 8 + 1 + 1;
    auto stated = [&](uint32_t n) {
        auto b = bytes;
        for (int i = 0; i < 4; ++i) b[kRawSize + size_t(i)] = uint8_t(n >> (8 * i));
        return b;
    };
    for (uint32_t n : {5999u, 6001u, 0u, uint32_t(net::kMaxStartBytes + 1), 0xffffffffu}) {
        const auto b = stated(n);
        EXPECT_FALSE(net::Decode(b.data(), b.size(), back)) << n;
    }
    // A small message may not claim more than deflate can pack into it.
    Message big = welcome;
    big.start.assign(net::kMaxStartBytes, 0);
    const auto packed = net::Encode(big);
    ASSERT_TRUE(net::Decode(packed.data(), packed.size(), back)) << "the whole of a large state";
    auto cut = packed;
    cut.resize(kRawSize + 8 + 20);
    for (int i = 0; i < 4; ++i) cut[kRawSize + 4 + size_t(i)] = uint8_t(20 >> (8 * i));
    EXPECT_FALSE(net::Decode(cut.data(), cut.size(), back));
    // Bytes that are not a zlib stream.
    auto junk = bytes;
    for (size_t i = kRawSize + 8; i < junk.size(); ++i) junk[i] = uint8_t(i * 37);
    EXPECT_FALSE(net::Decode(junk.data(), junk.size(), back));
}

TEST(InputDelay, GrowsWithTheRoundTripUpToTheCap) {
    const struct {
        uint32_t rtt;
        uint8_t delay;
    } table[] = {{0, 0}, {60, 0}, {100, 0}, {150, 1}, {250, 2}, {400, 3}, {2000, 3}};
    for (const auto& row : table) EXPECT_EQ(net::ChooseInputDelay(row.rtt, 50), row.delay) << row.rtt << " ms";
}

// A fresh game's start state, and a World of its own set on it.
struct StartedWorld {
    std::vector<uint8_t> start;
    std::unique_ptr<World> w = std::make_unique<World>();
    StartedWorld() {
        auto game = std::make_unique<World>();
        net::MakeStartState(*game, start);
        std::string error;
        EXPECT_TRUE(net::EnterStartState(*w, start, std::string(QUARVEL_BINARY_DIR) + "/", error)) << error;
    }
};

TEST(SessionWindow, PadsOutsideTheWindowAreDropped) {
    StartedWorld sw;
    World* w = sw.w.get();
    net::Session s;
    s.Start(*w, {0, 0, false});
    const uint8_t pads[3] = {1, 2, 4};
    EXPECT_FALSE(s.OnInputs(2, pads, 3)) << "a gap";
    EXPECT_TRUE(s.OnInputs(1, pads, 3));
    EXPECT_TRUE(s.OnInputs(1, pads, 2)) << "a repeat changes nothing";
    const uint8_t other[1] = {8};
    EXPECT_FALSE(s.OnInputs(3, other, 1)) << "a pad that contradicts one received";
    EXPECT_FALSE(s.OnInputs(0, pads, 0)) << "tick 0";
    EXPECT_EQ(s.remote_known(), 3u);
    const uint8_t far[1] = {0};
    EXPECT_FALSE(s.OnInputs(4 + 2 * (net::kMaxRollback + net::kMaxInputDelay), far, 1)) << "far ahead";
    // The three received pads let three ticks run without predicting, then eight predicted.
    for (int i = 0; i < 3 + int(net::kMaxRollback); ++i) EXPECT_EQ(s.Advance(0), net::StepResult::Ran) << i;
    EXPECT_EQ(s.Advance(0), net::StepResult::Stalled);
    EXPECT_EQ(s.confirmed(), 3u);
    // A message that acknowledges pads this side never sent is refused whole: its pads too.
    net::Message m;
    m.kind = net::Kind::Inputs;
    m.tick = 4;
    m.pads = {16};
    m.ack = s.tick() + 1;
    EXPECT_FALSE(s.OnInputsMessage(m));
    EXPECT_EQ(s.remote_known(), 3u);
    m.ack = s.tick();
    EXPECT_TRUE(s.OnInputsMessage(m));
    EXPECT_EQ(s.remote_known(), 4u);
    EXPECT_EQ(s.local_unacked(), 0u);
}

TEST(SessionWindow, AWorldOutlivesItsSession) {
    StartedWorld sw;
    World* w = sw.w.get();
    {
        net::Session s;
        s.Start(*w, {0, 0, false});
        EXPECT_EQ(s.Advance(PadLeft), net::StepResult::Ran);
        EXPECT_TRUE(w->out.present) << "the tick shown waits for the host";
    }
    formtimer(*w, TickInput{});  // the world holds nothing of the gone session
    EXPECT_TRUE(w->out.present);
}

TEST(StartState, TheHostsGameGoesIntoVsModeWithoutTheMouse) {
    auto game = std::make_unique<World>();
    game->panel.CheckBox1 = true;
    game->panel.UpDown1 = 4;
    std::vector<uint8_t> start;
    net::MakeStartState(*game, start);
    auto w = std::make_unique<World>();
    std::string error;
    ASSERT_TRUE(net::EnterStartState(*w, start, std::string(QUARVEL_BINARY_DIR) + "/", error)) << error;
    EXPECT_EQ(w->shell.GameMode, ModeVs);
    EXPECT_FALSE(w->panel.CheckBox1);
    EXPECT_EQ(w->panel.UpDown1, 4) << "the host's rules";
    EXPECT_TRUE(w->shell.SaveDir.empty());
    // Anything else is refused: a start state must be a VS game.
    std::vector<uint8_t> plain;
    SerializeSim(*game, plain);
    EXPECT_FALSE(net::EnterStartState(*w, plain, std::string(QUARVEL_BINARY_DIR) + "/", error));
}

TEST(StartState, ASessionsRecordIsAReplayFileThatReadsBack) {
    // A network set starts at the character select set-up, which draws every picture it needs:
    // its record must pass the replay reader, which refuses starts at other scenes.
    StartedWorld sw;
    World* w = sw.w.get();
    const std::vector<uint8_t>& start = sw.start;
    auto game = std::make_unique<World>();
    std::string error;
    net::Session s;
    s.Start(*w, {0, 0, true});
    std::vector<uint8_t> theirs(30, 0);
    s.OnInputs(1, theirs.data(), theirs.size());
    for (int t = 0; t < 30; ++t) s.Advance(t % 4 == 0 ? PadButton : 0);
    const replay::Replay r = s.MakeReplay(start);
    replay::Replay back;
    const auto bytes = replay::Encode(r);
    ASSERT_TRUE(replay::Decode(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_TRUE(replay::Verify(back, std::string(QUARVEL_BINARY_DIR) + "/").ok);

    replay::Replay title = r;
    title.start.clear();
    SerializeSim(*game, title.start);  // the opening, never a set-up that draws everything
    const auto bad = replay::Encode(title);
    EXPECT_FALSE(replay::Decode(bad.data(), bad.size(), back, error));
    EXPECT_NE(error.find("set-up"), std::string::npos) << error;
}

}  // namespace
}  // namespace quarvel::test
