// What the game remembers of playing online: the server last used, the name last played under,
// and the secret each server gave each name. They live in a file of their own beside the window's
// settings (~/.config/quarvel2/online.conf), readable and writable by the player only, because a
// secret is what proves a name is the player's: it is written here and nowhere else, never shown
// and never logged.
#pragma once
#include <QString>
#include <optional>
#include <string>

#include "lobby/protocol.h"

namespace quarvel::app {

class OnlineSettings {
public:
    OnlineSettings();                            // the per-user file
    explicit OnlineSettings(const QString& file);  // a file of its own (tests)

    QString FileName() const { return file_; }
    // "host:port" last connected to, and the name last signed in under there; empty when none.
    std::string server() const;
    std::string name() const;
    // The secret of a name on a server (names compare as the server compares them).
    std::optional<lobby::Secret> SecretOf(const std::string& server, const std::string& name) const;

    // Remembers the server and name as the last used, and the secret when given. Written at once
    // (a secret lost is a name lost); false when the file could not be written.
    bool Remember(const std::string& server, const std::string& name, const lobby::Secret* secret);

    // At most this many names are kept; the oldest goes first.
    static constexpr int kMaxIdentities = 64;

private:
    QString file_;
};

}  // namespace quarvel::app
