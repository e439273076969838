#include "replay/store.h"
#include "shell/shell_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace quarvel::replay {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExt = ".q2r";

std::string KeepMark(const std::string& path) { return path + ".keep"; }

// Replay files of dir, newest first: names start with the date, the time of writing breaks ties.
std::vector<fs::path> Files(const std::string& dir) {
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != kExt || !it->is_regular_file(ec)) continue;
        found.emplace_back(it->last_write_time(ec), p);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.second.filename() != b.second.filename()) return a.second.filename() > b.second.filename();
        return a.first > b.first;
    });
    std::vector<fs::path> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace

std::string ReplaysDir() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/') base = std::string(home) + "/.local/share";
    else return {};
    return base + "/quarvel2/replays";  // made when the first replay is stored
}

std::string Store(const std::string& dir, const Replay& r, std::string& error) {
    if (dir.empty()) {
        error = "no folder for replays";
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string name = FileNameFor(r.header);
    std::string path = dir + "/" + name;
    const std::string stem = path.substr(0, path.size() - 4);
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = stem + "-" + std::to_string(n) + kExt;
    if (!WriteFileAtomically(path, Encode(r), error)) return {};
    Prune(dir, kKeepNewest, path);
    return path;
}

void Prune(const std::string& dir, size_t newest, const std::string& just_written) {
    struct Aged {
        fs::path path;
        bool plausible;  // not later than tomorrow: a time from a clock that was set right
        int64_t time;
    };
    const int64_t now = int64_t(std::time(nullptr));
    // Files of this one folder: the name tells them (however the folder was written).
    const fs::path written_name = fs::path(just_written).filename();
    auto is_just_written = [&](const fs::path& p) { return !just_written.empty() && p.filename() == written_name; };
    std::vector<Aged> files;
    for (const fs::path& p : Files(dir)) {
        Aged a{p, true, 0};
        Header h;
        std::string error;
        struct stat st {};
        if (ReadReplayHeader(p.string(), h, error)) a.time = h.date;
        else if (::lstat(p.c_str(), &st) == 0) a.time = int64_t(st.st_mtime);
        // A replay dated in the future was made while the clock was wrong, some time ago: it
        // goes before any replay of a right clock.
        a.plausible = a.time <= now + 24 * 60 * 60;
        // The replay just written is the newest, whatever its clock said.
        if (is_just_written(p)) a.time = std::numeric_limits<int64_t>::max(), a.plausible = true;
        files.push_back(std::move(a));
    }
    std::stable_sort(files.begin(), files.end(), [](const Aged& a, const Aged& b) {
        if (a.plausible != b.plausible) return a.plausible;
        return a.time > b.time;
    });
    for (size_t i = newest; i < files.size(); ++i)
        if (!IsKept(files[i].path.string()) && !is_just_written(files[i].path)) Remove(files[i].path.string());
}

std::vector<Entry> List(const std::string& dir) {
    std::vector<Entry> out;
    for (const fs::path& p : Files(dir)) {
        Entry e;
        e.path = p.string();
        e.readable = ReadReplayHeader(e.path, e.header, e.error);
        e.keep = IsKept(e.path);
        out.push_back(std::move(e));
    }
    return out;
}

bool IsKept(const std::string& path) {
    std::error_code ec;
    return fs::exists(KeepMark(path), ec);
}

bool SetKept(const std::string& path, bool keep) {
    std::error_code ec;
    if (!keep) {
        fs::remove(KeepMark(path), ec);
        return !ec;
    }
    std::vector<uint8_t> none;
    std::string error;
    return WriteFileAtomically(KeepMark(path), none, error);
}

bool Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(KeepMark(path), ec);
    return fs::remove(path, ec) && !ec;
}

bool Export(const std::string& path, const std::string& to, std::string& error) {
    Replay r;
    // Read through the checks, so a damaged file is not passed on.
    if (!ReadReplayFile(path, r, error)) return false;
    return WriteFileAtomically(to, Encode(r), error);
}

std::string DateText(int64_t date) {
    const std::time_t t = std::time_t(date);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

std::string CharactersText(const Header& h) {
    auto one = [&](int p) {
        const char* who = h.kind[size_t(p)] == KindCpu ? " (CPU)" : "";
        return std::string(CharacterName(h.chara[size_t(p)])) + who;
    };
    if (h.kind[1] == KindAbsent) return one(0);
    if (h.kind[0] == KindAbsent) return one(1);
    return one(0) + " vs " + one(1);
}

std::string WinnerText(const Header& h) {
    switch (h.winner) {
        case WinnerLeft:
        case WinnerRight: {
            // The winner's character; its side too when both played the same one.
            std::string name = CharacterName(h.chara[h.winner]);
            if ((h.chara[0] & 7) == (h.chara[1] & 7)) name += h.winner == WinnerLeft ? " (left)" : " (right)";
            return name;
        }
        case WinnerAbandoned: return "Abandoned";
        default: return "-";
    }
}

std::string LengthText(const Header& h) {
    const uint32_t seconds = h.length / 20;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u:%02u", seconds / 60, seconds % 60);
    return buf;
}

}  // namespace quarvel::replay
