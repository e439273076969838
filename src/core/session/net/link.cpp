/*
 * A pad line between two ends is built from four independent parts. PadOutbox keeps the pads this
 * end has not had acknowledged and copies the oldest of them into each Inputs message. PadInbox
 * appends the other end's pads strictly in tick order, after checking that any overlap with pads
 * it already holds matches. RoundTrip matches echoed clocks against a ring of 32 pending pings and
 * reports the median of the newest 9 samples. TimeSync averages 20 lead measures from each end and
 * turns their half difference into a number of ticks to wait.
 */
#include "net/link.h"

#include <algorithm>
#include <cmath>

namespace quarvel::net {

// ---- PadOutbox ----

void PadOutbox::Reset() {
    unacked_.clear();
    acked_ = 0;
}

// After the push, pushed() is the tick number of this pad.
void PadOutbox::Push(uint8_t pad) { unacked_.push_back(pad & kPadMask); }

bool PadOutbox::OnAck(uint32_t acked) {
    // An acknowledgement at or below acked_ leaves the loop unrun and still returns true.
    if (acked > pushed()) return false;
    while (acked_ < acked) {
        unacked_.pop_front();
        ++acked_;
    }
    return true;
}

void PadOutbox::Fill(Message& m) const {
    // The first unacknowledged pad belongs to tick acked_ + 1. For example, with acked_ 10 and 3
    // pads kept, the message carries ticks 11 to 13.
    m.tick = acked_ + 1;
    const size_t n = std::min(unacked_.size(), kMaxInputsPerMessage);
    m.pads.assign(unacked_.begin(), unacked_.begin() + std::ptrdiff_t(n));
}

// ---- PadInbox ----

void PadInbox::Reset() { pads_.clear(); }

bool PadInbox::Accept(uint32_t first, const uint8_t* pads, size_t count, uint64_t horizon) {
    // Ticks start at 1, so first 0 is refused.
    if (first == 0 || count > kMaxInputsPerMessage || (count > 0 && !pads)) return false;
    if (count == 0) return true;
    // Computed in 64 bits, so a first tick near UINT32_MAX plus up to 64 pads cannot wrap.
    const uint64_t last = uint64_t(first) + count - 1;
    const uint64_t known = pads_.size();
    // For example, with known 5, a message with first 7 leaves a gap and is refused. A message
    // with first 3 and count 5 has last 7: ticks 3 to 5 are compared, then 6 and 7 are appended.
    if (first > known + 1 || last > horizon) return false;
    // Every overlap is checked before anything is pushed, so a refusal leaves pads_ unchanged.
    for (uint64_t t = first; t <= std::min(last, known); ++t)
        if (pads_[t - 1] != (pads[t - first] & kPadMask)) return false;
    for (uint64_t t = known + 1; t <= last; ++t) pads_.push_back(pads[t - first] & kPadMask);
    return true;
}

// ---- RoundTrip ----

void RoundTrip::Reset() { *this = RoundTrip{}; }

void RoundTrip::Sent(uint64_t clock_us) {
    if (clock_us == 0) return;
    // Clock 0 marks a free slot, so it is never stored. After 32 sends, the oldest pending ping is
    // overwritten.
    outstanding_[next_out_] = clock_us;
    next_out_ = (next_out_ + 1) % outstanding_.size();
}

bool RoundTrip::Echo(uint64_t clock_us, uint64_t now_us) {
    if (clock_us == 0 || clock_us > now_us) return false;
    auto it = std::find(outstanding_.begin(), outstanding_.end(), clock_us);
    if (it == outstanding_.end()) return false;
    *it = 0;  // answered: a second copy of this pong counts for nothing
    // For example, clock 1,000,000 echoed at 1,045,500 gives 45 ms. The sample is capped at 60,000
    // ms.
    const uint64_t ms = (now_us - clock_us) / 1000;
    kept_[total_ % kKeep] = uint32_t(std::min<uint64_t>(ms, 60'000));
    ++total_;
    return true;
}

uint32_t RoundTrip::median_ms() const {
    const size_t n = std::min(total_, kKeep);
    if (n == 0) return 0;
    std::array<uint32_t, kKeep> v = kept_;
    // Until 9 samples exist, only slots 0..n-1 are filled, so only they are ranked. For an even n,
    // the upper of the two middle values is returned.
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(n / 2), v.begin() + std::ptrdiff_t(n));
    return v[n / 2];
}

// ---- TimeSync ----

void TimeSync::Average::Add(double x) {
    v[next] = x;
    next = (next + 1) % v.size();
    // n stops at the window size. Because slots fill from 0, Mean can sum the first n.
    n = std::min(n + 1, v.size());
}

double TimeSync::Average::Mean() const {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += v[i];
    return n ? sum / double(n) : 0.0;
}

void TimeSync::Reset() { *this = TimeSync{}; }

void TimeSync::Local(double lead_ticks) {
    // A non-finite measure is dropped, and any other is clamped to ±100 ticks so one wild value
    // cannot swamp the mean.
    if (std::isfinite(lead_ticks)) local_.Add(std::clamp(lead_ticks, -100.0, 100.0));
}

void TimeSync::Remote(double lead_ticks) {
    if (std::isfinite(lead_ticks)) remote_.Add(std::clamp(lead_ticks, -100.0, 100.0));
}

int TimeSync::Recommend() {
    if (local_.n < kWindow || remote_.n < kWindow) return 0;
    // For example, local mean 3.0 and remote mean -1.0 give a lead of 2. When this end is behind,
    // the lead is negative and nothing is waited.
    const double lead = (local_.Mean() - remote_.Mean()) / 2;
    if (lead < 1.0) return 0;
    local_ = {};
    remote_ = {};
    // The lead is truncated toward zero, so 2.7 waits 2 ticks, and it is capped at kMaxWait.
    return std::min(int(lead), kMaxWait);
}

}  // namespace quarvel::net
