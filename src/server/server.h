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
#include "timings.h"

namespace quarvel::server {

struct ServerOptions {
    std::string host;  // an address to listen on; empty: every address
    uint16_t port = lobby::kDefaultPort;  // 0: one the system picks
    size_t max_clients = 2000;    // connections at once
    size_t per_address = 16;      // connections at once from one address
    LobbyLimits limits;
    std::string game_dir;  // the game's data folders, if anywhere (see Referee::Start)
};

// What signal handlers ask of the running server. Each is a count that only its handler raises;
// the loop acts when it sees a count it has not seen, so it never writes to them itself.
struct RunSignals {
    volatile std::sig_atomic_t stop = 0;           // SIGTERM, SIGINT, SIGHUP
    volatile std::sig_atomic_t reset_timings = 0;  // SIGUSR1: the relay's timings counted afresh
    volatile std::sig_atomic_t log_timings = 0;    // SIGUSR2: the relay's timings logged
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
    // Serves until signals.stop turns nonzero, then logs the relay's timings, abandons the sets in
    // progress, says goodbye to everyone and closes.
    void Run(const RunSignals& signals);

    // Link
    void Send(ConnId conn, const std::vector<uint8_t>& bytes) override;
    void Close(ConnId conn) override;
    size_t Backlog(ConnId conn) const override;
    void SendUnreliable(ConnId conn, const std::vector<uint8_t>& bytes) override;
    void Playing(ConnId conn, bool playing) override;
    void Relayed(uint64_t pads) override;

private:
    struct Enet;
    struct Peer;
    void OnEvent(void* event);
    Millis Now() const;
    void SendRelayed();  // sends what is queued; times the pads relayed since the last
    void SweepClosed(Millis now);
    void ResetTimings();
    void LogTimings();

    Storage& storage_;
    std::string data_dir_;
    ServerOptions options_;
    Lobby::Log log_;
    std::unique_ptr<Enet> enet_;
    std::unique_ptr<Lobby> lobby_;
    // The server's own account of a pad's way through it: from the read of the datagrams that
    // brought new pads to the sending on of the pads (per pad); each stretch the loop spent away
    // from the socket (between a return from ENet's service and the next call), while datagrams
    // wait there unread; and per pad, from its datagram's arrival at the socket as the kernel
    // stamped it to its sending on: its whole time in the server, the process's waits for the CPU
    // included.
    Timings relay_, busy_, arrival_;
    uint64_t unstamped_ = 0;  // pads whose arrival was not known: counted from their read
    uint64_t relay_messages_ = 0;
    Millis timings_since_ = 0;
};

}  // namespace quarvel::server
