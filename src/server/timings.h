// Short durations counted into fixed buckets, for the server's own account of its relay: adding
// one costs an index and an increment (no allocation, whatever the load), and the percentiles are
// read from the counts. Buckets are kStepMicros wide up to kLimitMicros; longer ones are counted
// past the last bucket and their percentiles answered with the longest seen.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace quarvel::server {

class Timings {
public:
    static constexpr uint64_t kStepMicros = 10;
    static constexpr uint64_t kLimitMicros = 50000;

    // `micros` counted `times` times (a message that brought several pads counts for each).
    void Add(uint64_t micros, uint64_t times = 1);
    void Reset() { *this = Timings(); }

    uint64_t count() const { return count_; }
    uint64_t most() const { return most_; }
    // The nearest-rank percentile (q in 0..1), rounded up to its bucket's end but never past the
    // longest seen: an upper bound of the true one, at most kStepMicros over. 0 when empty.
    uint64_t Percentile(double q) const;
    // "N what, median X µs, 99th Y µs, most Z µs"
    std::string Describe(const std::string& what) const;

private:
    static constexpr size_t kBuckets = kLimitMicros / kStepMicros;
    std::array<uint64_t, kBuckets + 1> counts_{};  // the last: kLimitMicros and longer
    uint64_t count_ = 0;
    uint64_t most_ = 0;
};

}  // namespace quarvel::server
