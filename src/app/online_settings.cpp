/*
 * Stores in an INI file through QSettings the last server and name used and, for each server and
 * name, the secret as lowercase hex. Every read opens the file anew and filters what it finds:
 * over-long servers, invalid names and secrets of the wrong length are dropped, and at most
 * kMaxIdentities entries are read. Remember makes the file owner-only before anything is written,
 * puts the identity at the front of the list and records the last server and name.
 */
#include "online_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <vector>

namespace quarvel::app {

namespace {

struct Identity {
    QString server, name, secret;  // the secret in hex, as stored
};

// Each "identities" entry as stored; whatever is malformed is left out.
std::vector<Identity> ReadIdentities(QSettings& s) {
    std::vector<Identity> out;
    // Entries past kMaxIdentities are never read, however long the stored array is.
    const int n = std::min(s.beginReadArray("identities"), OnlineSettings::kMaxIdentities);
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        Identity id{s.value("server").toString(), s.value("name").toString(), s.value("secret").toString()};
        // A malformed entry is skipped instead of failing the whole read; here the secret is
        // checked only for length, and Unhex checks its digits.
        if (id.server.size() <= 300 && lobby::ValidName(id.name.toStdString()) &&
            id.secret.size() == int(2 * lobby::kSecretBytes))
            out.push_back(id);
    }
    s.endArray();
    return out;
}

bool Unhex(const QString& text, lobby::Secret& out) {
    // Two hex digits per byte; a wrong length or a pair that is not hex fails, and SecretOf then
    // goes on to later entries.
    if (text.size() != int(2 * out.size())) return false;
    for (size_t i = 0; i < out.size(); ++i) {
        bool ok = false;
        const uint v = text.mid(int(2 * i), 2).toUInt(&ok, 16);
        if (!ok || v > 255) return false;
        out[i] = uint8_t(v);
    }
    return true;
}

QString Hex(const lobby::Secret& s) {
    QString out;
    out.reserve(int(2 * s.size()));
    // Zero-padded lowercase pairs, the form that ReadIdentities and Unhex accept.
    for (const uint8_t b : s) out += QString::asprintf("%02x", b);
    return out;
}

bool SameIdentity(const Identity& id, const std::string& server, const std::string& name) {
    // The server must match exactly, while names match by NameKey, so another spelling with the
    // same key finds the stored secret.
    return id.server.toStdString() == server && lobby::NameKey(id.name.toStdString()) == lobby::NameKey(name);
}

}  // namespace

OnlineSettings::OnlineSettings() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/quarvel2";
    file_ = dir + "/online.conf";
}

OnlineSettings::OnlineSettings(const QString& file) : file_(file) {}

std::string OnlineSettings::server() const {
    QSettings s(file_, QSettings::IniFormat);
    const QString v = s.value("last/server").toString();
    // The same 300-character bound as for the identities; anything longer reads as no server.
    return v.size() <= 300 ? v.toStdString() : std::string();
}

std::string OnlineSettings::name() const {
    QSettings s(file_, QSettings::IniFormat);
    const std::string v = s.value("last/name").toString().toStdString();
    return lobby::ValidName(v) ? v : std::string();
}

std::optional<lobby::Secret> OnlineSettings::SecretOf(const std::string& server, const std::string& name) const {
    QSettings s(file_, QSettings::IniFormat);
    for (const Identity& id : ReadIdentities(s)) {
        lobby::Secret secret{};
        if (SameIdentity(id, server, name) && Unhex(id.secret, secret)) return secret;
    }
    return std::nullopt;
}

bool OnlineSettings::Remember(const std::string& server, const std::string& name, const lobby::Secret* secret) {
    // The file is made readable by the player only before a secret goes into it; QSettings then
    // writes through a temporary file that takes the existing file's permissions.
    if (!QDir().mkpath(QFileInfo(file_).absolutePath())) return false;
    const QByteArray path = QFile::encodeName(file_);
    // Created with mode 0600 when absent; fchmod also tightens an existing file, and if either
    // step fails nothing is written.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool private_file = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!private_file) return false;

    QSettings s(file_, QSettings::IniFormat);
    std::vector<Identity> ids = ReadIdentities(s);
    if (secret) {
        // Any older entry for this server and name is replaced. The new one goes first, so
        // trimming to kMaxIdentities drops entries from the end.
        std::erase_if(ids, [&](const Identity& id) { return SameIdentity(id, server, name); });
        ids.insert(ids.begin(), {QString::fromStdString(server), QString::fromStdString(name), Hex(*secret)});
        if (ids.size() > size_t(kMaxIdentities)) ids.resize(size_t(kMaxIdentities));
        s.remove("identities");
        s.beginWriteArray("identities", int(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i) {
            s.setArrayIndex(int(i));
            s.setValue("server", ids[i].server);
            s.setValue("name", ids[i].name);
            s.setValue("secret", ids[i].secret);
        }
        s.endArray();
    }
    // Written with or without a secret, so the lobby can offer the last server and name the next
    // time.
    s.setValue("last/server", QString::fromStdString(server));
    s.setValue("last/name", QString::fromStdString(name));
    s.sync();
    // Whatever made the file, it stays the player's alone.
    QFile::setPermissions(file_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The write's outcome as QSettings reports it after sync.
    return s.status() == QSettings::NoError;
}

}  // namespace quarvel::app
