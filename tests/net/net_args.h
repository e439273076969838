// Command-line pieces shared by the test network tools: strict numbers, and ports that may only
// ever be on 127.0.0.1 (these tools must never send a byte off the machine).
#pragma once
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace quarvel::nettools {

// A whole decimal number in [0, max]; no sign, no blanks, no trailing text.
inline bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (v > (max - digit) / 10) return false;
        v = v * 10 + digit;
    }
    out = v;
    return true;
}

// A probability in [0, 1], e.g. "0.03".
inline bool ParseProbability(const std::string& text, double& out) {
    if (text.empty() || text.size() > 32) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;  // no sign, exponent, nan or inf
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0 || v > 1.0)
        return false;
    out = v;
    return true;
}

// "PORT", "127.0.0.1:PORT" or "localhost:PORT". Any other host is refused without a look-up.
// Returns an empty string, or what is wrong.
inline std::string ParseLoopbackPort(const std::string& text, bool allow_zero, uint16_t& port) {
    std::string number = text;
    const auto colon = text.rfind(':');
    if (colon != std::string::npos) {
        const std::string host = text.substr(0, colon);
        if (host != "127.0.0.1" && host != "localhost")
            return "'" + host + "' is not 127.0.0.1: only the loopback address is allowed";
        number = text.substr(colon + 1);
    }
    uint64_t v = 0;
    if (!ParseUnsigned(number, 65535, v) || (v == 0 && !allow_zero))
        return "'" + text + "' is not a port number (" + (allow_zero ? "0" : "1") + " to 65535)";
    port = static_cast<uint16_t>(v);
    return {};
}

// Walks "--name VALUE" and "--name=VALUE" options; `flags` lists the options that take no value
// (space separated, e.g. "--help").
class OptionReader {
public:
    OptionReader(int argc, char** argv, std::string flags) : argc_(argc), argv_(argv), flags_(" " + flags + " ") {}

    // The next option and its value; false at the end or on an error (then `error` says why).
    bool Next(std::string& name, std::string& value, std::string& error) {
        if (i_ >= argc_) return false;
        const std::string arg = argv_[i_++];
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        const auto eq = arg.find('=');
        name = arg.substr(0, eq);
        const bool is_flag = flags_.find(" " + name + " ") != std::string::npos;
        if (eq != std::string::npos) {
            if (is_flag) {
                error = name + " takes no value";
                return false;
            }
            value = arg.substr(eq + 1);
        } else if (is_flag) {
            value.clear();
        } else if (i_ < argc_) {
            value = argv_[i_++];
        } else {
            error = name + " needs a value";
            return false;
        }
        return true;
    }

private:
    int argc_;
    char** argv_;
    int i_ = 1;
    std::string flags_;
};

}  // namespace quarvel::nettools
