// The lobby as the server's messages describe it, and a replay coming down in pieces: plain logic
// with no socket and no widget, so what a hostile or broken server can send is tested on its own.
// Every list is bounded: a server cannot make the game hold more than these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lobby/protocol.h"

namespace quarvel::app {

// The players and the sets being played, kept up to date from Players, PlayerGone, Sets and
// SetGone.
struct LobbyLists {
    static constexpr size_t kMaxPlayers = 4096;
    static constexpr size_t kMaxSets = 4096;

    std::map<std::string, lobby::PlayerEntry> players;  // by NameKey
    std::map<uint64_t, lobby::SetEntry> sets;

    // True when m was one of the list messages (taken in); false for anything else.
    bool Apply(const lobby::Message& m);
    const lobby::PlayerEntry* Player(const std::string& name) const;
    void Clear();
};

// One replay file as ReplayData pieces bring it: the pieces must come in order, for the set asked
// for, with one total; anything else stops the download.
class ReplayDownload {
public:
    enum class Step { Ignored, More, Done, Bad };

    void Start(uint64_t set);
    void Stop();
    // Ignored: not the set being downloaded (or none is). Bad: out of order, or the total changed.
    Step Add(const lobby::ReplayData& piece);

    bool active() const { return set_ != 0; }
    uint64_t set() const { return set_; }
    uint32_t received() const { return uint32_t(bytes_.size()); }
    uint32_t total() const { return total_; }
    // The whole file once Add said Done.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    uint64_t set_ = 0;
    uint32_t total_ = 0;
    std::vector<uint8_t> bytes_;
};

// Texts the lobby shows.
std::string RatingText(uint16_t rating, bool provisional);  // "1500?" while provisional
std::string StatusText(lobby::Status s);
std::string CharaText(int chara);  // "Phew" .. "Gen"; "?" for none
// The outcome of a set for everyone: "Alice won.", "A draw.", "The set was called off: ...".
std::string ResultText(const lobby::SetEnd& end, const std::string& left, const std::string& right);
// Both players' rating change: "Alice 1500 -> 1662?, Bob 1500 -> 1338?" ("" when nothing changed).
std::string RatingChangeText(const lobby::SetEnd& end, const std::string& left, const std::string& right);
// What an Error from the server means to the player.
std::string ErrorText(lobby::ErrorCode code);
std::string GoodbyeText(lobby::GoodbyeReason why, const std::string& name);
std::string ChallengeEndText(lobby::ChallengeEnd why, const std::string& other, bool mine);

}  // namespace quarvel::app
