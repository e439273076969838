#include "shell/savefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/read_file.h"
#include "platform/write_file.h"
#include "shell/panel.h"
#include "world.h"

namespace quarvel {

namespace {

constexpr size_t RecordSize = 40;
constexpr const char* SaveFileName = "Kez2Data.kez";
// The fixed temporary name of earlier versions; one left behind by a crash is tidied away.
constexpr const char* OldTempFileName = "Kez2Data.kez.tmp";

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

enum class ReadResult { Read, Missing, Short, Unreadable };

// Only a regular file counts (a FIFO, a device or a folder is no save at all and is left as it
// is); a file shorter than one record is as good as none and is replaced at close. A file that
// is there but cannot be read is another matter: it may hold the player's records, so it is
// neither replaced nor taken for the defaults silently.
ReadResult ReadRecord(const std::string& path, RecordBytes& out, std::string& why) {
    std::vector<uint8_t> bytes;
    const FileRead r = ReadFileBounded(path, out.size(), bytes, true);
    switch (r.status) {
        case FileRead::Read:
            if (bytes.size() < out.size()) return ReadResult::Short;
            std::copy(bytes.begin(), bytes.end(), out.begin());
            return ReadResult::Read;
        case FileRead::NotFound:
        case FileRead::NotRegular: return ReadResult::Missing;
        case FileRead::TooLarge:  // cannot happen with a prefix read
        case FileRead::Failed: break;
    }
    why = r.why;
    return ReadResult::Unreadable;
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
    ReadResult got = ReadResult::Missing;
    std::string why;
    const std::string dir = WithSlash(w.shell.SaveDir);
    if (!dir.empty()) {
        RemoveStaleTemporaries(dir);  // left by a run that was killed while it saved
        RemoveOldTemporaries(dir, SaveFileName);  // the same, by versions before 1.1
        got = ReadRecord(dir + SaveFileName, bytes, why);
    }
    // No save in the folder written to yet: the player's old one, say beside an executable that
    // has since become read-only, carries over and is written to the new folder at close.
    std::string read_from = dir;
    if (got == ReadResult::Missing && !dir.empty() && !w.shell.SaveReadDir.empty()) {
        read_from = WithSlash(w.shell.SaveReadDir);
        got = ReadRecord(read_from + SaveFileName, bytes, why);
    }
    if (got == ReadResult::Read) r = Decode(bytes);
    if (got == ReadResult::Unreadable) {
        std::fprintf(stderr,
                     "quarvel2: cannot read the save file %s%s (%s); it is left as it is, and this run's high "
                     "scores and unlocks will not be saved\n",
                     read_from.c_str(), SaveFileName, why.c_str());
        w.shell.SaveDir.clear();  // nothing is written over it at close
    }
    w.save.Record = r;
    w.save.HighScores = r.Scores;
    for (int i = 0; i < OptionCount; ++i) SetOptionUnlocked(w.panel, i, r.Unlock[size_t(i)] == 1);
    w.out.widgets = true;
}

void WriteSaveFile(World& w) {
    SaveRecord& r = w.save.Record;
    r.Scores = w.save.HighScores;
    for (int i = 0; i < OptionCount; ++i) r.Unlock[size_t(i)] = OptionUnlocked(w.panel, i) ? 1 : 0;
    if (w.shell.SaveDir.empty()) return;
    const std::string dir = WithSlash(w.shell.SaveDir);
    const RecordBytes bytes = Encode(r);
    std::string why;
    if (!WriteFileAtomically(dir + SaveFileName, bytes.data(), bytes.size(), why)) {
        // The game closes anyway; the player should at least hear that the scores were not kept.
        std::fprintf(stderr, "quarvel2: cannot write the save file %s%s (%s)\n", dir.c_str(), SaveFileName, why.c_str());
        return;
    }
    const std::string old_tmp = dir + OldTempFileName;
    struct stat st {};
    if (::lstat(old_tmp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(old_tmp.c_str());
}

}  // namespace quarvel
