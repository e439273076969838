// Recording matches from the scripted runner, for the replay tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "headless/headless.h"
#include "replay/replay.h"

namespace quarvel::test {

inline std::string SourcePath(const std::string& rel) { return std::string(QUARVEL_SOURCE_DIR) + "/" + rel; }
inline std::string ExeDir() { return std::string(QUARVEL_BINARY_DIR) + "/"; }

// Runs an events script from the start of the program and returns the first match it records.
inline replay::Replay RecordScript(const std::string& events_rel, uint64_t seed, uint32_t max_ticks) {
    std::string error;
    auto events = headless::LoadEvents(SourcePath(events_rel), error);
    EXPECT_TRUE(events) << error;
    headless::Runner runner(seed, ExeDir());
    replay::Recorder recorder;
    recorder.record_demo = true;
    recorder.clock = [] { return int64_t(1'800'000'000); };
    runner.recorder = &recorder;
    replay::Replay r;
    for (uint32_t t = 100; t <= max_ticks; t += 100) {
        EXPECT_TRUE(runner.RunUntil(t, events ? *events : std::vector<headless::Event>{}, error)) << error;
        if (recorder.TakeFinished(r)) return r;
    }
    ADD_FAILURE() << events_rel << ": no match ended within " << max_ticks << " ticks";
    return r;
}

}  // namespace quarvel::test
