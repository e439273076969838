#include "shell/savefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "shell/panel.h"

namespace quarvel {

namespace {

constexpr size_t RecordSize = 40;
constexpr const char* SaveFileName = "Kez2Data.kez";
// The new record goes here first and replaces the old file only once it is safely on disk.
constexpr const char* TempFileName = "Kez2Data.kez.tmp";

using RecordBytes = std::array<uint8_t, RecordSize>;

SaveRecord DefaultRecord() {
    SaveRecord r;
    r.Scores = SaveState{}.HighScores;
    return r;
}

SaveRecord Decode(const RecordBytes& b) {
    SaveRecord r;
    for (size_t i = 0; i < r.Reserved.size(); ++i) r.Reserved[i] = b[i];
    for (size_t i = 0; i < r.Scores.size(); ++i) {
        const size_t o = 12 + 4 * i;
        r.Scores[i] = int32_t(uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 |
                              uint32_t(b[o + 3]) << 24);
    }
    for (size_t i = 0; i < r.Unlock.size(); ++i) r.Unlock[i] = b[32 + i];
    return r;
}

RecordBytes Encode(const SaveRecord& r) {
    RecordBytes b{};
    for (size_t i = 0; i < r.Reserved.size(); ++i) b[i] = r.Reserved[i];
    for (size_t i = 0; i < r.Scores.size(); ++i) {
        const uint32_t v = uint32_t(r.Scores[i]);
        for (size_t k = 0; k < 4; ++k) b[12 + 4 * i + k] = uint8_t(v >> (8 * k));
    }
    for (size_t i = 0; i < r.Unlock.size(); ++i) b[32 + i] = r.Unlock[i];
    return b;
}

bool ReadRecord(const std::string& path, RecordBytes& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t got = 0;
    bool ok = true;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;  // an error, or a file shorter than one record
            break;
        }
        got += size_t(n);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Temporary file, flushed to disk, then renamed over the old one: whatever fails on the way,
// the old file stays whole.
bool WriteAtomically(const std::string& dir, const RecordBytes& bytes) {
    const std::string tmp = dir + TempFileName;
    const std::string path = dir + SaveFileName;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable; failing here still leaves one whole file.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

std::string ChooseSaveDir(const std::string& exe_dir) {
    const std::string beside = WithSlash(exe_dir);
    if (!beside.empty() && ::access(beside.c_str(), W_OK) == 0) return beside;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};  // nowhere to keep it: the run saves nothing
    }
    const std::string dir = WithSlash(base) + "quarvel2/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // a failure only means the write fails later
    return dir;
}

void LoadSaveFile(World& w) {
    SaveRecord r = DefaultRecord();
    RecordBytes bytes{};
    if (!w.shell.SaveDir.empty() && ReadRecord(WithSlash(w.shell.SaveDir) + SaveFileName, bytes)) r = Decode(bytes);
    w.save.Record = r;
    w.save.HighScores = r.Scores;
    for (int i = 0; i < OptionCount; ++i) SetOptionUnlocked(w.panel, i, r.Unlock[size_t(i)] == 1);
    w.window->SyncWidgets();
}

void WriteSaveFile(World& w) {
    SaveRecord& r = w.save.Record;
    r.Scores = w.save.HighScores;
    for (int i = 0; i < OptionCount; ++i) r.Unlock[size_t(i)] = OptionUnlocked(w.panel, i) ? 1 : 0;
    if (w.shell.SaveDir.empty()) return;
    WriteAtomically(WithSlash(w.shell.SaveDir), Encode(r));  // a failure is silent: the game closes anyway
}

}  // namespace quarvel
