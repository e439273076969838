// A server's address as a player types it: HOST or HOST:PORT, the host a name or an IPv4 address,
// the port 7424 when left out. Shared by the command line (--online) and the lobby window.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::lobby {

// False, with one line in error, for anything else (an empty host, a port out of 1..65535,
// characters no host name has).
bool ParseServerAddress(std::string_view text, std::string& host, uint16_t& port, std::string& error);
// "host:port", the form the address is remembered in.
std::string ServerAddressText(const std::string& host, uint16_t port);

}  // namespace quarvel::lobby
