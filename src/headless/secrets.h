// The secrets a headless client was given by online servers: a name is taken again only with its
// secret, so it is kept before anything else happens, in a file only its owner may read (mode
// 0600), written whole and renamed into place. Never printed. One line per server and name:
// "SERVER NAME HEX" (the server as HOST:PORT, the name as chosen, 64 hexadecimal digits).
#pragma once
#include <string>

#include "lobby/protocol.h"

namespace quarvel::headless {

// The file in `save_dir`, or else in the user's data folder ($XDG_DATA_HOME/quarvel2, by default
// ~/.local/share/quarvel2); "" when there is neither.
std::string SecretsPath(const std::string& save_dir);

class SecretsFile {
public:
    explicit SecretsFile(std::string path) : path_(std::move(path)) {}
    // The secret kept for the name on the server (names compare as the server compares them).
    bool Find(const std::string& server, const std::string& name, lobby::Secret& out) const;
    // Keeps it (replacing one kept before); false with one line in error.
    bool Keep(const std::string& server, const std::string& name, const lobby::Secret& secret,
              std::string& error) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace quarvel::headless
