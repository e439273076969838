// The buckets behind the server's relay timings: percentiles by nearest rank, rounded up to the
// bucket's end but never past the longest seen, weights, what is too long for the buckets, reset.
#include <gtest/gtest.h>

#include <vector>

#include "timings.h"

namespace quarvel::test {
namespace {

using server::Timings;

struct Case {
    const char* what;
    bool one_to_hundred;  // every microsecond from 1 to 100 counted once, before `added`
    std::vector<std::pair<uint64_t, uint64_t>> added;  // micros, times
    double q;
    uint64_t expected;
};

TEST(Timings, PercentilesAreUpperBoundsWithinOneBucket) {
    const std::vector<Case> cases = {
        {"nothing counted", false, {}, 0.5, 0},
        {"the lower of two: its bucket's end", false, {{123, 1}, {200, 1}}, 0.5, 130},
        {"never past the longest seen", false, {{3, 1}}, 0.99, 3},
        {"a value on a bucket's edge is in the next", false, {{10, 1}, {50, 1}}, 0.5, 20},
        {"median of 1..100 (the 50th, in 50..59)", true, {}, 0.5, 60},
        {"99th of 1..100 (the 99th, in 90..99)", true, {}, 0.99, 100},
        {"the smallest: rank 1", true, {}, 0.0, 10},
        {"all of them: the most", true, {}, 1.0, 100},
        {"weights count each time", false, {{5, 98}, {500, 2}}, 0.5, 10},
        {"... and the 99th falls among the heavy", false, {{5, 98}, {500, 2}}, 0.99, 500},
        {"too long for the buckets: the most", false, {{5, 1}, {70000, 1}}, 0.99, 70000},
        {"the last bucket holds what reaches the limit", false, {{Timings::kLimitMicros, 2}}, 0.5,
         Timings::kLimitMicros},
    };
    for (const Case& c : cases) {
        Timings t;
        if (c.one_to_hundred)
            for (uint64_t us = 1; us <= 100; ++us) t.Add(us);
        for (const auto& [us, times] : c.added) t.Add(us, times);
        EXPECT_EQ(t.Percentile(c.q), c.expected) << c.what;
    }
}

TEST(Timings, CountsMostDescriptionAndReset) {
    Timings t;
    t.Add(40, 3);
    t.Add(7);
    t.Add(900, 0);  // counted no times: nothing
    EXPECT_EQ(t.count(), 4u);
    EXPECT_EQ(t.most(), 40u);
    EXPECT_EQ(t.Describe("pads"), "4 pads, median 40 µs, 99th 40 µs, most 40 µs");
    t.Reset();
    EXPECT_EQ(t.count(), 0u);
    EXPECT_EQ(t.most(), 0u);
    EXPECT_EQ(t.Describe("pads"), "0 pads, median 0 µs, 99th 0 µs, most 0 µs");
}

}  // namespace
}  // namespace quarvel::test
