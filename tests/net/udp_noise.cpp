// quarvel_udp_noise: sends seeded random datagrams to 127.0.0.1:PORT, so a test can check that a
// listening game shrugs off strangers' packets. Most are 0 to 1500 bytes; some are tiny (where a
// header check has its edges) and some near the 64 KiB limit; the bytes are random, all zero or
// all 0xFF.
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
    "usage: quarvel_udp_noise --to PORT [--count N] [--seed S] [--gap-ms MS]\n"
    "Sends N (default 1000) seeded random datagrams to 127.0.0.1:PORT, --gap-ms (default 1) apart\n"
    "so that the receiver's socket buffer does not simply overflow.\n";

[[noreturn]] void Fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    std::exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quarvel::nettools;
    uint16_t port = 0;
    bool have_to = false;
    uint64_t count = 1000, seed = 1, gap_ms = 1;
    OptionReader reader(argc, argv, "--help");
    std::string name, value, error;
    while (reader.Next(name, value, error)) {
        if (name == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (name == "--to") {
            const std::string problem = ParseLoopbackPort(value, false, port);
            if (!problem.empty()) Fail(2, name + ": " + problem + " (see --help)");
            have_to = true;
        } else if (name == "--count" || name == "--seed" || name == "--gap-ms") {
            uint64_t& target = name == "--count" ? count : name == "--seed" ? seed : gap_ms;
            const uint64_t max = name == "--count" ? 10000000 : name == "--seed" ? UINT64_MAX : 1000;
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
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);

    std::mt19937_64 rng(seed);
    std::vector<uint8_t> bytes;
    uint64_t sent = 0, total = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t kind = rng() % 100;
        size_t size = 0;
        if (kind < 10) size = static_cast<size_t>(rng() % 17);
        else if (kind < 95) size = static_cast<size_t>(rng() % 1501);
        else size = kMaxPayload - static_cast<size_t>(rng() % 4096);
        const uint64_t fill = rng() % 10;
        bytes.assign(size, fill == 0 ? uint8_t{0} : uint8_t{0xFF});
        if (fill >= 2)
            for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        // Nobody listening is no error here: the point is only that the bytes were offered.
        if (::sendto(fd, bytes.data(), size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
            static_cast<ssize_t>(size)) {
            ++sent;
            total += size;
        }
        if (gap_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    }
    ::close(fd);
    std::fprintf(stderr, "%s: sent %llu of %llu datagrams (%llu bytes) to 127.0.0.1:%u\n", kName,
                 static_cast<unsigned long long>(sent), static_cast<unsigned long long>(count),
                 static_cast<unsigned long long>(total), unsigned(port));
    return 0;
}
