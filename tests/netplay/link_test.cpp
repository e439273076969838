// The pad line's pieces on their own: pads repeated until acknowledged and never more than a
// message holds, pads received in order and refused whole when anything is off, a round trip that
// one late or repeated echo cannot move, and clocks kept in step by the side that leads.
#include <gtest/gtest.h>

#include <vector>

#include "net/link.h"

namespace quarvel::test {
namespace {

using net::Message;

TEST(PadOutbox, RepeatsWhatIsNotAcknowledgedAndNoMoreThanAMessageHolds) {
    net::PadOutbox out;
    Message m;
    out.Fill(m);
    EXPECT_EQ(m.tick, 1u);
    EXPECT_TRUE(m.pads.empty()) << "nothing to send yet";
    for (uint8_t p = 0; p < 5; ++p) out.Push(p);
    out.Fill(m);
    EXPECT_EQ(m.tick, 1u);
    EXPECT_EQ(m.pads, (std::vector<uint8_t>{0, 1, 2, 3, 4}));
    out.Fill(m);
    EXPECT_EQ(m.pads.size(), 5u) << "sent again until acknowledged";
    EXPECT_TRUE(out.OnAck(3));
    out.Fill(m);
    EXPECT_EQ(m.tick, 4u);
    EXPECT_EQ(m.pads, (std::vector<uint8_t>{3, 4}));
    EXPECT_TRUE(out.OnAck(2)) << "a late packet's older acknowledgement";
    EXPECT_EQ(out.acked(), 3u);
    EXPECT_FALSE(out.OnAck(6)) << "pads never sent";
    EXPECT_EQ(out.acked(), 3u);
    EXPECT_TRUE(out.OnAck(5));
    out.Fill(m);
    EXPECT_EQ(m.tick, 6u);
    EXPECT_TRUE(m.pads.empty());
    // A peer that never acknowledges: the oldest pads, a message's worth at most.
    for (int i = 0; i < 500; ++i) out.Push(uint8_t(i % 32));
    out.Fill(m);
    EXPECT_EQ(m.tick, 6u);
    EXPECT_EQ(m.pads.size(), net::kMaxInputsPerMessage);
    out.Push(0xff);
    EXPECT_EQ(out.pushed(), 506u);
    EXPECT_TRUE(out.OnAck(506));
    out.Fill(m);
    EXPECT_TRUE(m.pads.empty());
}

TEST(PadInbox, TakesPadsInOrderAndRefusesAnyMessageThatIsOff) {
    net::PadInbox in;
    const uint8_t pads[6] = {1, 2, 4, 8, 16, 31};
    const struct {
        const char* what;
        uint32_t first;
        size_t count;
        uint64_t horizon;
        bool ok;
        uint32_t known;
    } table[] = {
        {"the first three", 1, 3, 100, true, 3},
        {"a repeat", 1, 3, 100, true, 3},
        {"overlapping, two new", 2, 4, 100, true, 5},
        {"a gap", 7, 1, 100, false, 5},
        {"tick 0", 0, 1, 100, false, 5},
        {"past the horizon", 5, 2, 5, false, 5},
        {"nothing new, nothing sent", 6, 0, 100, true, 5},
        {"too many at once", 1, net::kMaxInputsPerMessage + 1, 1000, false, 5},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> bytes(row.count);
        for (size_t i = 0; i < row.count; ++i) bytes[i] = pads[(row.first - 1 + i) % 6];
        EXPECT_EQ(in.Accept(row.first, bytes.data(), row.count, row.horizon), row.ok);
        EXPECT_EQ(in.known(), row.known);
    }
    const uint8_t contradicting[2] = {16, 0};  // tick 5 was 16; tick 4 was 8
    EXPECT_FALSE(in.Accept(4, contradicting, 2, 100));
    EXPECT_EQ(in.known(), 5u) << "refused whole: tick 6 not taken either";
    EXPECT_EQ(in.pads(), (std::vector<uint8_t>{1, 2, 4, 8, 16}));
}

TEST(RoundTrip, IsTheMedianOfOwnPingsEchoedOnce) {
    net::RoundTrip rtt;
    const uint64_t ms = 1000;
    uint64_t now = 1'000'000;
    // Seven pings on a 60 ms line; one of them held up 700 ms (a resend, a full queue).
    for (int i = 0; i < 7; ++i) {
        const uint64_t sent = now + uint64_t(i) * 50 * ms;
        rtt.Sent(sent);
        EXPECT_TRUE(rtt.Echo(sent, sent + (i == 2 ? 700 : 60 + uint64_t(i)) * ms));
        EXPECT_FALSE(rtt.Echo(sent, sent + 90 * ms)) << "a repeated pong counts once";
    }
    EXPECT_EQ(rtt.samples(), 7u);
    EXPECT_EQ(rtt.median_ms(), 64u);
    EXPECT_FALSE(rtt.Echo(now + 3, now + 10 * ms)) << "a clock this side never sent";
    EXPECT_FALSE(rtt.Echo(0, now));
    now += 10'000 * ms;
    rtt.Sent(now);
    EXPECT_FALSE(rtt.Echo(now, now - 1)) << "an echo from the future";
    rtt.ForgetPings();
    EXPECT_FALSE(rtt.Echo(now, now + 8000 * ms)) << "a ping sent before a silence";
    // Only the newest samples count: the line got slower.
    for (int i = 0; i < int(net::RoundTrip::kKeep); ++i) {
        const uint64_t sent = now + uint64_t(i) * 50 * ms;
        rtt.Sent(sent);
        rtt.Echo(sent, sent + 200 * ms);
    }
    EXPECT_EQ(rtt.median_ms(), 200u);
}

TEST(TimeSync, TheSideThatLeadsWaitsOnceForWhatItLeads) {
    struct Case {
        const char* what;
        double local, remote;  // what each side measures of its own lead
        int wait;
    } table[] = {
        {"in step", 0.25, -0.25, 0},
        {"half a tick ahead", 0.5, -0.5, 0},
        {"three ticks ahead", 3.25, -2.75, 3},
        {"behind", -4, 4, 0},
        {"ahead by more than a wait", 30, -30, net::TimeSync::kMaxWait},
        // The one-way time is overestimated by a tick: both measures shift, the lead does not.
        {"two ahead on a lopsided line", 1.0, -3.0, 2},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        net::TimeSync sync;
        for (size_t i = 0; i + 1 < net::TimeSync::kWindow; ++i) {
            sync.Local(c.local);
            sync.Remote(c.remote);
        }
        EXPECT_EQ(sync.Recommend(), 0) << "not before a window of measures";
        sync.Local(c.local);
        sync.Remote(c.remote);
        EXPECT_EQ(sync.Recommend(), c.wait);
        if (c.wait > 0) {
            EXPECT_EQ(sync.Recommend(), 0) << "the same lead is not waited for twice";
        }
    }
}

}  // namespace
}  // namespace quarvel::test
