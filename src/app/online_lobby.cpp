/*
 * Keeps the lobby's player and set lists in step with the server's list messages, rebuilds a
 * replay file from its ReplayData pieces, and turns protocol values into the sentences the lobby
 * shows. LobbyLists::Apply is given each decoded message and reports whether it took it in.
 * ReplayDownload runs as Start, then Add for each piece until Done or Bad, after which bytes()
 * holds the file; Stop or a new Start throws it away. The text functions keep no state, and each
 * falls back to a general sentence for any value its switch does not name.
 */
#include "online_lobby.h"

#include <array>

#include "replay/replay.h"

namespace quarvel::app {

using namespace lobby;

bool LobbyLists::Apply(const Message& m) {
    if (const auto* p = std::get_if<Players>(&m)) {
        // A replace message empties the list first; without it the entries are merged, each
        // overwriting the one with the same NameKey.
        if (p->replace) players.clear();
        for (const PlayerEntry& e : p->players) {
            std::string key = NameKey(e.name);
            // At the cap, players already listed still update but new keys are dropped: with 4096
            // players held, an entry for a known name changes it, while an entry for a new name is
            // skipped.
            if (players.size() >= kMaxPlayers && !players.count(key)) continue;
            players[std::move(key)] = e;
        }
    } else if (const auto* g = std::get_if<PlayerGone>(&m)) {
        // Erased by NameKey as stored, so any spelling with the same key removes the entry; a name
        // not listed changes nothing.
        players.erase(NameKey(g->name));
    } else if (const auto* s = std::get_if<Sets>(&m)) {
        if (s->replace) sets.clear();
        for (const SetEntry& e : s->sets) {
            // The same cap rule as for players, keyed by the set's number.
            if (sets.size() >= kMaxSets && !sets.count(e.set)) continue;
            sets[e.set] = e;
        }
    } else if (const auto* gs = std::get_if<SetGone>(&m)) {
        sets.erase(gs->set);
    } else {
        return false;
    }
    return true;
}

const PlayerEntry* LobbyLists::Player(const std::string& name) const {
    const auto it = players.find(NameKey(name));
    return it == players.end() ? nullptr : &it->second;
}

void LobbyLists::Clear() {
    players.clear();
    sets.clear();
}

void ReplayDownload::Start(uint64_t set) {
    // Stopping first keeps an earlier download's bytes and total from mixing with the new set's.
    Stop();
    set_ = set;
}

void ReplayDownload::Stop() {
    // A set of 0 means no download, so Add ignores every piece after Stop.
    set_ = 0;
    total_ = 0;
    bytes_.clear();
    // Gives the buffer back, which may have reserved up to kMaxReplayBytes.
    bytes_.shrink_to_fit();
}

ReplayDownload::Step ReplayDownload::Add(const ReplayData& piece) {
    if (set_ == 0 || piece.set != set_) return Step::Ignored;
    // The decoder has checked each piece's own ranges; here they must also fit together.
    if (bytes_.empty()) {
        // The first piece fixes the total; a zero or oversized total is refused before anything is
        // reserved.
        if (piece.total == 0 || piece.total > kMaxReplayBytes) return Step::Bad;
        total_ = piece.total;
        bytes_.reserve(total_);
    }
    // Each piece must carry the same total, start exactly where the received bytes end, hold at
    // least one byte and not run past the total. Because the received size never exceeds total_,
    // the subtraction cannot wrap. Example: with a total of 1000, a piece at offset 0 with 400
    // bytes gives More, then one at offset 400 with 600 bytes gives Done; a piece at offset 300
    // instead gives Bad.
    if (piece.total != total_ || piece.offset != bytes_.size() || piece.bytes.empty() ||
        piece.bytes.size() > total_ - bytes_.size())
        return Step::Bad;
    bytes_.insert(bytes_.end(), piece.bytes.begin(), piece.bytes.end());
    return bytes_.size() == total_ ? Step::Done : Step::More;
}

std::string RatingText(uint16_t rating, bool provisional) {
    return std::to_string(rating) + (provisional ? "?" : "");
}

std::string StatusText(Status s) {
    switch (s) {
        case Status::Idle: return "idle";
        case Status::Looking: return "looking for a match";
        case Status::Playing: return "playing";
        case Status::Watching: return "watching";
    }
    return "?";
}

std::string CharaText(int chara) {
    // The range check keeps numbers outside the characters, such as -1 for no choice yet, away
    // from CharacterName.
    return chara >= 0 && chara < kCharacters ? replay::CharacterName(chara) : "?";
}

std::string ResultText(const SetEnd& end, const std::string& left, const std::string& right) {
    switch (end.result) {
        // A win names the winner; a forfeit also names the other side as the one who forfeited.
        case SetResult::LeftWon: return left + " won" + (end.reason == SetReason::Forfeit ? ": " + right + " forfeited." : ".");
        case SetResult::RightWon: return right + " won" + (end.reason == SetReason::Forfeit ? ": " + left + " forfeited." : ".");
        case SetResult::Draw: return "A draw.";
        case SetResult::Abandoned: break;
    }
    // Only Abandoned gets here; any reason other than NoChoice and ServerStopped is told as a
    // player leaving.
    switch (end.reason) {
        case SetReason::NoChoice: return "The set was called off: the characters were not both chosen in time.";
        case SetReason::ServerStopped: return "The set was called off: the server was stopped.";
        default: return "The set was called off: a player left it.";
    }
}

std::string RatingChangeText(const SetEnd& end, const std::string& left, const std::string& right) {
    // An abandoned set gives no rating change. Otherwise change[0] goes with left and change[1]
    // with right, joined by a comma, and the after value carries the provisional mark from
    // RatingText.
    if (end.result == SetResult::Abandoned) return "No rating changed.";
    const std::array<const std::string*, 2> names{&left, &right};
    std::string out;
    for (size_t i = 0; i < 2; ++i) {
        const RatingChange& c = end.change[i];
        if (i) out += ", ";
        out += *names[i] + " " + std::to_string(c.before) + " -> " + RatingText(c.after, c.provisional);
    }
    return out;
}

std::string ErrorText(ErrorCode code) {
    switch (code) {
        case ErrorCode::BadName: return "A name is 3 to 16 of the letters A-Z and a-z, the digits 0-9, - and _.";
        case ErrorCode::NameTaken:
            return "The name is taken on this server (names that look alike count as one): choose another.";
        case ErrorCode::WrongSecret:
            return "The server did not accept this game's proof of the name: it is someone else's, or this game "
                   "lost its settings. Choose another name.";
        case ErrorCode::TooManyNames: return "Too many new names came from your address lately; try again later.";
        case ErrorCode::NotSignedIn: return "The server says this game is not signed in.";
        case ErrorCode::AlreadySignedIn: return "This game is signed in already.";
        case ErrorCode::NoSuchPlayer: return "That player is not in the lobby any more.";
        case ErrorCode::Busy: return "Not now: a player is busy (in a set, in the queue or challenging).";
        case ErrorCode::SelfChallenge: return "You cannot challenge yourself.";
        case ErrorCode::NoSuchChallenge: return "That challenge is over.";
        case ErrorCode::NoSuchSet: return "That set is over.";
        case ErrorCode::NotYourSet: return "That set is not yours.";
        case ErrorCode::AlreadyChosen: return "The character is chosen already.";
        case ErrorCode::NoReplay: return "The server has no replay of that set.";
        case ErrorCode::TooFast: return "Slow down: the server took requests faster than a player makes them.";
        case ErrorCode::ServerTrouble: return "The server has trouble with its storage; try again later.";
    }
    // Reached for any code the switch does not name.
    return "The server refused the request.";
}

std::string GoodbyeText(GoodbyeReason why, const std::string& name) {
    switch (why) {
        case GoodbyeReason::ServerClosing: return "The server closed.";
        case GoodbyeReason::SignedInElsewhere: return "The name " + name + " signed in to the server from another place.";
        case GoodbyeReason::TooFast: return "The server closed the connection: too many requests.";
        case GoodbyeReason::TooSlow: return "The server closed the connection: this game answered too slowly.";
        case GoodbyeReason::Misbehaved: return "The server closed the connection: it did not understand this game.";
    }
    return "The server closed the connection.";
}

std::string ChallengeEndText(ChallengeEnd why, const std::string& other, bool mine) {
    switch (why) {
        // mine is true when the challenge was this player's own, which turns the sentence round;
        // Gone reads the same either way.
        case ChallengeEnd::Declined: return mine ? other + " declined your challenge." : "You declined " + other + "'s challenge.";
        case ChallengeEnd::Cancelled: return mine ? "You took your challenge back." : other + " took the challenge back.";
        case ChallengeEnd::Expired: return mine ? "Your challenge to " + other + " lapsed." : other + "'s challenge lapsed.";
        case ChallengeEnd::Gone: return other + " left the lobby.";
        case ChallengeEnd::Busy: return mine ? other + " is busy." : other + "'s challenge is off: a player is busy.";
    }
    return "The challenge is over.";
}

}  // namespace quarvel::app
