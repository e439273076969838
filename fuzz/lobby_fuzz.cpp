// libFuzzer target for what strangers send the online server. Every message that decodes must
// encode back to exactly its bytes (the decoder accepts one form of each message, no more).
// Then the input drives a lobby, as the network loop does, from four connections at once: records
// of a control byte (connection 0..3 in bits 0-1, the operation in bits 2-3) and its operands:
//   0: a message (length byte, then the bytes) from the connection, connecting it first if need be;
//      so that a set can be reached and played, a set id of all ones becomes the set the server last
//      named to the connection, and a set message's token of all zeros the token it was given
//   1: time passes (a byte, tenths of a second) and the lobby's tick runs
//   2: the connection is gone
//   3: the first set under way ends (a byte: the result)
// Nothing a connection sends may crash the lobby, hang it or make it send a message that does not
// decode. The database is SQLite in a scratch folder kept for the whole run.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "identity.h"
#include "lobby.h"
#include "lobby/protocol.h"
#include "storage.h"

namespace {

using namespace quarvel;

class CheckedLink : public server::Link {
public:
    void Send(server::ConnId conn, const std::vector<uint8_t>& bytes) override {
        lobby::Message m;
        if (!lobby::Decode(bytes.data(), bytes.size(), m)) __builtin_trap();  // the server's own must decode
        if (conn >= 1 && conn <= 4) {
            if (const auto* f = std::get_if<lobby::MatchFound>(&m)) set[conn - 1] = f->set;
            if (const auto* w = std::get_if<lobby::Watching>(&m)) set[conn - 1] = w->set;
            if (const auto* st = std::get_if<lobby::SetState>(&m)) token[conn - 1] = st->token;
        }
    }
    void SendUnreliable(server::ConnId conn, const std::vector<uint8_t>& bytes) override { Send(conn, bytes); }
    void Close(server::ConnId) override {}
    size_t Backlog(server::ConnId) const override { return 0; }
    void Playing(server::ConnId, bool) override {}
    uint64_t set[4] = {};
    uint64_t token[4] = {};
};

// The set id or token a message of the input stands for, put in (see above).
void PutIn(std::vector<uint8_t>& m, const CheckedLink& link, size_t conn) {
    if (m.size() < 13) return;
    const uint8_t kind = m[4];
    const bool set_first = kind == uint8_t(lobby::Kind::Choose) || kind == uint8_t(lobby::Kind::LeaveSet) ||
                           kind == uint8_t(lobby::Kind::GetReplay) || kind == uint8_t(lobby::Kind::Watch);
    const bool token_first = lobby::OfSet(lobby::Kind(kind));
    if (set_first && std::all_of(m.begin() + 5, m.begin() + 13, [](uint8_t b) { return b == 0xff; }))
        for (int i = 0; i < 8; ++i) m[size_t(5 + i)] = uint8_t(link.set[conn] >> (8 * i));
    if (token_first && std::all_of(m.begin() + 5, m.begin() + 13, [](uint8_t b) { return b == 0; }))
        for (int i = 0; i < 8; ++i) m[size_t(5 + i)] = uint8_t(link.token[conn] >> (8 * i));
}

std::string& Folder() {
    static std::string folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

// In memory where there is a tmpfs: the database syncs every commit.
std::string ScratchFolder() {
    std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/quarvel-lobby-fuzz-XXXXXX"
                                                              : "/tmp/quarvel-lobby-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) __builtin_trap();
    std::filesystem::create_directories(pattern + "/replays");
    Folder() = pattern;
    std::atexit(RemoveFolder);
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool sodium = server::InitIdentity();
    static const std::string folder = ScratchFolder();
    static std::unique_ptr<server::Storage> storage = [] {
        std::string error;
        auto s = server::OpenStorage("", folder, false, error);
        if (!s) __builtin_trap();
        return s;
    }();
    if (!sodium) __builtin_trap();

    // Every message that decodes encodes back to its very bytes.
    lobby::Message whole;
    if (lobby::Decode(data, size, whole) && lobby::Encode(whole) != std::vector<uint8_t>(data, data + size))
        __builtin_trap();

    CheckedLink link;
    server::Lobby lobby(*storage, link, folder, {}, [](const std::string&) {}, std::string(QUARVEL_BINARY_DIR) + "/");
    bool connected[4] = {};
    server::Millis now = 1000;
    size_t pos = 0;
    for (int records = 0; pos < size && records < 256; ++records) {
        const uint8_t control = data[pos++];
        const server::ConnId conn = control & 3;
        switch ((control >> 2) & 3) {
            case 0: {
                if (pos >= size) break;
                const size_t n = std::min<size_t>(data[pos++], size - pos);
                if (!connected[conn]) connected[conn] = lobby.Connected(conn + 1, "10.0.0." + std::to_string(conn), now);
                std::vector<uint8_t> m(data + pos, data + pos + n);
                PutIn(m, link, conn);
                if (connected[conn]) lobby.Received(conn + 1, m.data(), m.size(), now);
                lobby::Message decoded;
                if (lobby::Decode(m.data(), m.size(), decoded) && lobby::Encode(decoded) != m) __builtin_trap();
                pos += n;
                break;
            }
            case 1:
                now += pos < size ? 100 * server::Millis(data[pos++]) : 100;
                lobby.Tick(now);
                break;
            case 2:
                lobby.Disconnected(conn + 1, now);
                connected[conn] = false;
                break;
            case 3:
                if (!lobby.sets().empty() && pos < size)
                    lobby.FinishSet(lobby.sets().begin()->first, lobby::SetResult(1 + data[pos++] % 4),
                                    lobby::SetReason::Played, "");
                break;
        }
    }
    lobby.Shutdown(now);
    return 0;
}
