// The network side of quarvel2-server: an ENet host on UDP that hands each connection's
// arrival, messages and departure to the lobby, and sends what the lobby answers. ENet itself
// bounds what a stranger can make the server hold: the number of connections (in all and from one
// address), the size of a message and the data waiting to be put together per connection.
#pragma once
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>

#include "lobby.h"

namespace quarvel::server {

struct ServerOptions {
    std::string host;  // an address to listen on; empty: every address
    uint16_t port = lobby::kDefaultPort;  // 0: one the system picks
    size_t max_clients = 2000;    // connections at once
    size_t per_address = 16;      // connections at once from one address
    LobbyLimits limits;
    std::string game_dir;  // the game's data folders, if anywhere (see Referee::Start)
};

class Server final : public Link {
public:
    Server(Storage& storage, std::string data_dir, ServerOptions options, Lobby::Log log);
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the port; false with one line in error.
    bool Open(std::string& error);
    // "ADDRESS:PORT" as bound (the port the system picked, for port 0).
    std::string Where() const;
    // Serves until `stop` turns nonzero (a signal handler's flag), then abandons the sets in
    // progress, says goodbye to everyone and closes.
    void Run(const volatile std::sig_atomic_t& stop);

    // Link
    void Send(ConnId conn, const std::vector<uint8_t>& bytes) override;
    void Close(ConnId conn) override;
    size_t Backlog(ConnId conn) const override;
    void SendUnreliable(ConnId conn, const std::vector<uint8_t>& bytes) override;
    void Playing(ConnId conn, bool playing) override;

private:
    struct Enet;
    struct Peer;
    void OnEvent(void* event);
    Millis Now() const;

    Storage& storage_;
    std::string data_dir_;
    ServerOptions options_;
    Lobby::Log log_;
    std::unique_ptr<Enet> enet_;
    std::unique_ptr<Lobby> lobby_;
};

}  // namespace quarvel::server
