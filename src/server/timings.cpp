#include "timings.h"

#include <algorithm>
#include <cmath>

namespace quarvel::server {

void Timings::Add(uint64_t micros, uint64_t times) {
    if (times == 0) return;
    counts_[std::min<uint64_t>(micros / kStepMicros, kBuckets)] += times;
    count_ += times;
    most_ = std::max(most_, micros);
}

uint64_t Timings::Percentile(double q) const {
    if (count_ == 0) return 0;
    // The rank of the value asked for, 1..count: the smallest with at least q of them at or below it.
    const double wanted = std::ceil(std::clamp(q, 0.0, 1.0) * double(count_));
    const uint64_t rank = std::clamp<uint64_t>(uint64_t(wanted), 1, count_);
    uint64_t seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += counts_[i];
        if (seen >= rank) return std::min<uint64_t>((i + 1) * kStepMicros, most_);
    }
    return most_;
}

std::string Timings::Describe(const std::string& what) const {
    return std::to_string(count_) + " " + what + ", median " + std::to_string(Percentile(0.5)) + " µs, 99th " +
           std::to_string(Percentile(0.99)) + " µs, most " + std::to_string(most_) + " µs";
}

}  // namespace quarvel::server
