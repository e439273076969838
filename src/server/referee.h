// The server's own game of a set: every tick is run on both players' confirmed pads, so the set
// ends where the game says it ends and the server's hashes are the ones the players' are held to.
// A client's claim is never asked for.
//
// The one place the server runs the game; the rest of the server sees ticks, hashes and the
// outcome.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/online.h"
#include "world_host.h"

namespace quarvel {
struct World;
}

namespace quarvel::server {

class Referee {
public:
    Referee();
    ~Referee();
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;

    // The start state, as the players get it. exe_dir: where the game's data folders are, if
    // anywhere (the game runs the same without them). False, with one line in error, for a state
    // this game cannot run.
    bool Start(const std::vector<uint8_t>& start, const std::string& exe_dir, std::string& error);
    // The next tick, on both pads.
    void Tick(uint8_t left, uint8_t right);

    uint32_t tick() const { return tick_; }
    uint64_t Hash() const;
    net::Verdict verdict() const;
    // The game as it stands (for tests and diagnosis).
    const World& world() const { return *w_; }

private:
    WorldPtr w_;
    uint32_t tick_ = 0;
};

}  // namespace quarvel::server
