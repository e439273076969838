// A lobby driven as the network loop drives it, with no socket: a link that keeps what the lobby
// sends to each connection, a clock the test moves, and a real database in a scratch folder.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/scratch_files.h"
#include "lobby.h"
#include "net/lobby_client.h"
#include "storage.h"

namespace quarvel::test {

using server::ConnId;
using server::Millis;

class FakeLink : public server::Link {
public:
    void Send(ConnId conn, const std::vector<uint8_t>& bytes) override {
        lobby::Message m;
        // What the server sends must itself pass the strict decoder.
        ASSERT_TRUE(lobby::Decode(bytes.data(), bytes.size(), m)) << "undecodable message to #" << conn;
        inbox[conn].push_back(std::move(m));
    }
    void SendUnreliable(ConnId conn, const std::vector<uint8_t>& bytes) override {
        ++unreliable[conn];
        Send(conn, bytes);
    }
    void Close(ConnId conn) override { closed.insert(conn); }
    void Playing(ConnId conn, bool on) override {
        if (on) playing.insert(conn);
        else playing.erase(conn);
    }
    size_t Backlog(ConnId conn) const override {
        const auto it = backlog.find(conn);
        return it == backlog.end() ? 0 : it->second;
    }
    std::map<ConnId, std::deque<lobby::Message>> inbox;
    std::set<ConnId> closed;
    std::set<ConnId> playing;
    std::map<ConnId, size_t> backlog;
    std::map<ConnId, size_t> unreliable;  // of the messages in inbox, those sent unreliable
};

class LobbyFixture {
public:
    // database: "" for SQLite in the scratch folder, or a postgresql:// URI.
    explicit LobbyFixture(const std::string& database = "", server::LobbyLimits limits = {})
        : dir_("/tmp/quarvel-lobby-XXXXXX"), database_(database), limits_(limits) {
        Start();
    }

    // A new lobby on the same storage, as after a restart of the server.
    void Restart() {
        lobby.reset();
        storage.reset();
        link = FakeLink();
        Start();
    }

    ConnId Connect(const std::string& address = "10.0.0.1") {
        const ConnId id = next_id_++;
        EXPECT_TRUE(lobby->Connected(id, address, now));
        return id;
    }
    void Send(ConnId c, const lobby::Message& m) {
        const auto bytes = lobby::Encode(m);
        lobby->Received(c, bytes.data(), bytes.size(), now);
    }
    void SendBytes(ConnId c, const std::vector<uint8_t>& bytes) { lobby->Received(c, bytes.data(), bytes.size(), now); }
    void Advance(Millis ms) {
        now += ms;
        lobby->Tick(now);
    }
    // Past the gathering of lobby updates: they have gone out.
    void Flush() { Advance(limits_.updates_every); }

    // The first message of type T to the connection, with everything before it taken away;
    // a failure of the test when there is none.
    template <class T>
    T Next(ConnId c) {
        auto& box = link.inbox[c];
        while (!box.empty()) {
            lobby::Message m = std::move(box.front());
            box.pop_front();
            if (auto* t = std::get_if<T>(&m)) return *t;
        }
        ADD_FAILURE() << "#" << c << " got no message of kind " << int(T::kKind);
        return T{};
    }
    template <class T>
    bool Has(ConnId c) const {
        const auto it = link.inbox.find(c);
        if (it == link.inbox.end()) return false;
        for (const auto& m : it->second)
            if (std::holds_alternative<T>(m)) return true;
        return false;
    }
    lobby::ErrorCode NextError(ConnId c) { return Next<lobby::Error>(c).code; }
    void Clear(ConnId c) { link.inbox[c].clear(); }

    ConnId Greeted(const std::string& address = "10.0.0.1") {
        const ConnId c = Connect(address);
        Send(c, net::LobbyClient::MakeHello());
        Next<lobby::Welcome>(c);
        return c;
    }
    // A connection that registered the name; its secret is kept in secrets[name].
    ConnId SignedUp(const std::string& name, const std::string& address = "10.0.0.1") {
        const ConnId c = Greeted(address);
        Send(c, lobby::Register{name});
        const lobby::Identity id = Next<lobby::Identity>(c);
        EXPECT_TRUE(id.is_new);
        EXPECT_EQ(id.name, name);
        secrets[name] = id.secret;
        Clear(c);
        return c;
    }
    ConnId SignedIn(const std::string& name, const std::string& address = "10.0.0.1") {
        const ConnId c = Greeted(address);
        Send(c, lobby::SignIn{name, secrets.at(name)});
        const lobby::Identity id = Next<lobby::Identity>(c);
        EXPECT_FALSE(id.is_new);
        Clear(c);
        return c;
    }
    // Two signed-in players paired by the quick-match queue (after as long a wait as their
    // ratings need); the set's id.
    uint64_t QuickMatch(ConnId a, ConnId b) {
        Send(a, lobby::QuickMatchJoin{});
        Send(b, lobby::QuickMatchJoin{});
        for (int i = 0; i < 2000 && !Has<lobby::MatchFound>(a); ++i) Advance(100);
        const auto fa = Next<lobby::MatchFound>(a);
        const auto fb = Next<lobby::MatchFound>(b);
        EXPECT_EQ(fa.set, fb.set);
        EXPECT_EQ(fa.side + fb.side, 1);
        return fa.set;
    }
    // Both choose; returns the SetStart each got.
    lobby::SetStart Begin(uint64_t set, ConnId left, ConnId right, uint8_t lc = 1, uint8_t rc = 2) {
        Send(left, lobby::Choose{set, lc});
        Send(right, lobby::Choose{set, rc});
        const auto s = Next<lobby::SetStart>(left);
        EXPECT_TRUE(Next<lobby::SetStart>(right) == s);
        return s;
    }

    bool LogHas(const std::string& text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::string dir() const { return dir_.dir(); }

    FakeLink link;
    std::unique_ptr<server::Storage> storage;
    std::unique_ptr<server::Lobby> lobby;
    std::vector<std::string> log;
    std::map<std::string, lobby::Secret> secrets;
    Millis now = 1000;

private:
    void Start() {
        std::string error;
        storage = server::OpenStorage(database_, dir_.dir(), false, error);
        ASSERT_TRUE(storage) << error;
        std::filesystem::create_directories(dir_.dir() + "replays");
        lobby = std::make_unique<server::Lobby>(*storage, link, dir_.dir(), limits_,
                                                [this](const std::string& line) { log.push_back(line); },
                                                std::string(QUARVEL_BINARY_DIR) + "/");
    }

    scratch::TempDir dir_;
    std::string database_;
    server::LobbyLimits limits_;
    ConnId next_id_ = 1;
};

}  // namespace quarvel::test
