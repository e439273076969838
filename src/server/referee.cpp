#include "referee.h"

#include "net/session.h"
#include "replay/world_hash.h"
#include "shell/frame.h"
#include "world_host.h"

namespace quarvel::server {

Referee::Referee() = default;
Referee::~Referee() = default;

bool Referee::Start(const std::vector<uint8_t>& start, const std::string& exe_dir, std::string& error) {
    w_ = NewWorld();
    tick_ = 0;
    return net::EnterStartState(*w_, start, exe_dir.empty() ? "/nonexistent" : exe_dir, error);
}

void Referee::Tick(uint8_t left, uint8_t right) {
    // As the players' sessions run it: both pads, no mouse, the game always active. The world
    // has no painter (the simulation alone), and nothing carries its requests out.
    World& w = *w_;
    TickInput in;
    in.pad = {uint8_t(left & net::kPadMask), uint8_t(right & net::kPadMask)};
    formtimer(w, in);
    RequestsOf(w) = HostRequests{};
    ++tick_;
}

uint64_t Referee::Hash() const { return SimHash(*w_); }

net::Verdict Referee::verdict() const { return net::VerdictOf(*w_); }

}  // namespace quarvel::server
