// The pieces of a pad line between two ends over datagrams that may be lost, repeated or reordered:
// the pads one end sends (every packet repeats all the other end has not acknowledged, so a lost
// packet is made good by the next one, with no resend timer), the pads it receives (in tick order,
// with no gap), the round trip measured by echoed clocks, and the frame advantage that keeps two
// ends' clocks in step. Nothing here knows of roles or sockets: two players playing each other
// directly use them, and so does a server between each player and the pads it relays.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/protocol.h"

namespace quarvel::net {

// The pads this end sends, from tick 1 on. Only those the other end has not acknowledged are
// kept; a message carries the oldest of them, at most kMaxInputsPerMessage.
class PadOutbox {
public:
    void Reset();
    void Push(uint8_t pad);  // the pad of the next tick
    uint32_t pushed() const { return acked_ + uint32_t(unacked_.size()); }
    uint32_t acked() const { return acked_; }
    // The other end holds ticks 1..acked. An older acknowledgement (a late packet) changes
    // nothing; one for pads never pushed is false (the message is not from an honest peer).
    bool OnAck(uint32_t acked);
    // Sets m.tick and m.pads to the oldest unacknowledged pads (none when all are acknowledged;
    // then m.tick is the next tick to come).
    void Fill(Message& m) const;

private:
    std::deque<uint8_t> unacked_;
    uint32_t acked_ = 0;
};

// The pads received, ticks 1..known() with no gap; known() is the acknowledgement to send back.
class PadInbox {
public:
    void Reset();
    // Pads of ticks first .. first + count - 1. Pads already known must be the same, the first new
    // one must follow the last known, and none may lie past `horizon` (what an honest peer can
    // have produced by now). False: the message is refused whole and nothing changes.
    bool Accept(uint32_t first, const uint8_t* pads, size_t count, uint64_t horizon);
    uint32_t known() const { return uint32_t(pads_.size()); }
    uint8_t At(uint32_t tick) const { return pads_[tick - 1]; }  // 1 <= tick <= known()
    const std::vector<uint8_t>& pads() const { return pads_; }

private:
    std::vector<uint8_t> pads_;
};

// The round trip from pings whose clock (microseconds) comes back in a pong. Only echoes of pings
// this end sent and has not seen answered count, so a repeated or made-up pong adds no sample;
// the figure is the median of the newest samples, so one datagram held up by a resend or a queue
// does not move it.
class RoundTrip {
public:
    static constexpr size_t kKeep = 9;  // samples the median is taken over

    void Reset();
    void Sent(uint64_t clock_us);
    // A pong's echoed clock, arriving at now_us. True when it added a sample.
    bool Echo(uint64_t clock_us, uint64_t now_us);
    // Pings sent so far will not count: after a silence their echoes say how long the silence
    // was, not how long the line is.
    void ForgetPings() { outstanding_.fill(0); }
    size_t samples() const { return total_; }
    uint32_t median_ms() const;

private:
    std::array<uint64_t, 32> outstanding_{};  // clocks of pings not answered yet (0: free)
    size_t next_out_ = 0;
    std::array<uint32_t, kKeep> kept_{};  // the newest samples, in ms
    size_t total_ = 0;
};

// Keeps two ends' clocks in step. Each end measures how far it runs ahead of the other (its own
// tick against the other's last reported tick plus the one-way time) and tells the other. Half the
// difference of the two measures is the lead; errors in the one-way time cancel out in it. The end
// that leads by a tick or more waits that many ticks, then measures afresh.
class TimeSync {
public:
    static constexpr size_t kWindow = 20;       // measures averaged (one a packet, about a second)
    static constexpr int kMaxWait = 8;           // ticks waited at once, at most

    void Reset();
    void Local(double lead_ticks);
    void Remote(double lead_ticks);
    // Ticks this end should wait now (0 most of the time). A recommendation clears the measures,
    // so the same lead is not waited for twice.
    int Recommend();

private:
    struct Average {
        std::array<double, kWindow> v{};
        size_t n = 0, next = 0;
        void Add(double x);
        double Mean() const;
    };
    Average local_, remote_;
};

}  // namespace quarvel::net
