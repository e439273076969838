// quarvel_udp_noise: sends seeded random datagrams to 127.0.0.1:PORT, so a test can check that a
// listening game shrugs off strangers' packets. Most are 0 to 1500 bytes; some are tiny (where a
// header check has its edges) and some near the 64 KiB limit; the bytes are random, all zero or
// all 0xFF. With --connects it sends half-open connection requests instead: well-formed ENet
// CONNECT datagrams, each with a fresh connection id, never followed up. --from sends from
// another loopback address (127.0.0.2 ...), as a stranger on another machine would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net_args.h"

namespace {

constexpr const char* kName = "quarvel_udp_noise";
// The largest UDP payload over IPv4.
constexpr size_t kMaxPayload = 65507;

constexpr const char* kUsage =
    "usage: quarvel_udp_noise --to PORT [--count N] [--seed S] [--gap-ms MS | --rate N]\n"
    "                         [--connects] [--from 127.0.0.X]\n"
    "Sends N (default 1000) seeded random datagrams to 127.0.0.1:PORT, --gap-ms (default 1) apart\n"
    "so that the receiver's socket buffer does not simply overflow, or --rate a second. --connects\n"
    "sends half-open ENet connection requests instead of random bytes; --from sends from another\n"
    "address of 127.0.0.0/8.\n";

[[noreturn]] void Fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    std::exit(code);
}

// An ENet CONNECT as it goes on the wire (big-endian): a header addressed to no peer yet with a
// sent time, the command header (CONNECT, to be acknowledged, channel 0xFF, sequence 1), then the
// connection's parameters: 1 channel, ENet's default MTU, window and throttle, a connection id.
std::vector<uint8_t> EnetConnect(std::mt19937_64& rng) {
    std::vector<uint8_t> d;
    auto u16 = [&](uint32_t v) {
        d.push_back(uint8_t(v >> 8));
        d.push_back(uint8_t(v));
    };
    auto u32 = [&](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    u16(0x8000 | 0x0FFF);       // sent time follows; no peer id yet
    u16(uint32_t(rng()) & 0xFFFF);  // sent time
    d.push_back(0x80 | 2);      // CONNECT, acknowledge
    d.push_back(0xFF);          // channel
    u16(1);                     // reliable sequence number
    u16(uint32_t(rng() % 4096));  // outgoing peer id
    d.push_back(0xFF);          // incoming session id
    d.push_back(0xFF);          // outgoing session id
    u32(1392);                  // MTU
    u32(65536);                 // window size
    u32(1);                     // channels
    u32(0);                     // incoming bandwidth
    u32(0);                     // outgoing bandwidth
    u32(5000);                  // throttle interval
    u32(2);                     // throttle acceleration
    u32(2);                     // throttle deceleration
    u32(uint32_t(rng()));       // connection id
    u32(0);                     // data
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quarvel::nettools;
    uint16_t port = 0;
    bool have_to = false;
    uint64_t count = 1000, seed = 1, gap_ms = 1, rate = 0;
    bool connects = false;
    uint32_t from = INADDR_LOOPBACK;
    OptionReader reader(argc, argv, "--help --connects");
    std::string name, value, error;
    while (reader.Next(name, value, error)) {
        if (name == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (name == "--to") {
            const std::string problem = ParseLoopbackPort(value, false, port);
            if (!problem.empty()) Fail(2, name + ": " + problem + " (see --help)");
            have_to = true;
        } else if (name == "--connects") {
            connects = true;
        } else if (name == "--from") {
            // Only another address of this machine's loopback network.
            in_addr a{};
            if (value.rfind("127.", 0) != 0 || ::inet_pton(AF_INET, value.c_str(), &a) != 1)
                Fail(2, name + ": '" + value + "' is not an address of 127.0.0.0/8 (see --help)");
            from = ntohl(a.s_addr);
        } else if (name == "--count" || name == "--seed" || name == "--gap-ms" || name == "--rate") {
            uint64_t& target = name == "--count" ? count : name == "--seed" ? seed : name == "--rate" ? rate : gap_ms;
            const uint64_t max = name == "--count" ? 10000000 : name == "--seed" ? UINT64_MAX : name == "--rate" ? 100000 : 1000;
            if (!ParseUnsigned(value, max, target))
                Fail(2, name + ": '" + value + "' is not a whole number from 0 to " + std::to_string(max) +
                            " (see --help)");
        } else {
            Fail(2, "unknown option " + name + " (see --help)");
        }
    }
    if (!error.empty()) Fail(2, error + " (see --help)");
    if (!have_to) Fail(2, "--to is needed (see --help)");

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail(1, std::string("cannot open a UDP socket: ") + std::strerror(errno));
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(from);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0)
        Fail(1, "cannot send from that address: " + std::string(std::strerror(errno)));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);

    std::mt19937_64 rng(seed);
    std::vector<uint8_t> bytes;
    uint64_t sent = 0, total = 0;
    const auto began = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < count; ++i) {
        if (connects) {
            bytes = EnetConnect(rng);
        } else {
            const uint64_t kind = rng() % 100;
            size_t size = 0;
            if (kind < 10) size = static_cast<size_t>(rng() % 17);
            else if (kind < 95) size = static_cast<size_t>(rng() % 1501);
            else size = kMaxPayload - static_cast<size_t>(rng() % 4096);
            const uint64_t fill = rng() % 10;
            bytes.assign(size, fill == 0 ? uint8_t{0} : uint8_t{0xFF});
            if (fill >= 2)
                for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        }
        // Nobody listening is no error here: the point is only that the bytes were offered.
        if (::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
            static_cast<ssize_t>(bytes.size())) {
            ++sent;
            total += bytes.size();
        }
        if (rate > 0)  // the next one at its time: i + 1 sent in (i + 1) / rate seconds
            std::this_thread::sleep_until(began + std::chrono::microseconds((i + 1) * 1000000 / rate));
        else if (gap_ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    }
    ::close(fd);
    char source[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &self.sin_addr, source, sizeof source);
    std::fprintf(stderr, "%s: sent %llu of %llu %s (%llu bytes) from %s to 127.0.0.1:%u\n", kName,
                 static_cast<unsigned long long>(sent), static_cast<unsigned long long>(count),
                 connects ? "connection requests" : "datagrams", static_cast<unsigned long long>(total), source,
                 unsigned(port));
    return 0;
}
