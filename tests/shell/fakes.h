// Hosts that record what the game asks of them.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "world.h"

namespace quarvel::testing {

class FakeAudio : public AudioHost {
public:
    std::vector<std::string> calls;  // "effect PATH", "open PATH", "play", "stop", "close", "rewind"
    bool open_ok = true;
    bool ended = false;  // the device reports a stop on the next poll

    void PlayEffect(const std::string& path) override { calls.push_back("effect " + path); }
    bool MusicOpen(const std::string& path) override {
        calls.push_back("open " + path);
        return open_ok;
    }
    void MusicPlay() override { calls.push_back("play"); }
    void MusicStop() override { calls.push_back("stop"); }
    void MusicClose() override { calls.push_back("close"); }
    void MusicRewind() override { calls.push_back("rewind"); }
    bool TakeMusicEnded() override { return std::exchange(ended, false); }
    std::vector<std::string> Take() {
        auto out = std::move(calls);
        calls.clear();
        return out;
    }
};

class FakeWindow : public NullWindowHost {
public:
    int syncs = 0;
    void SyncWidgets() override { ++syncs; }
};

// A world on the fakes, with its executable folder set.
struct FakeWorld {
    World w;
    FakeAudio audio;
    FakeWindow window;
    FakeWorld() {
        w.audio = &audio;
        w.window = &window;
        w.shell.ExeDir = "/game/";
    }
};

}  // namespace quarvel::testing
