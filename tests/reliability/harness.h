// What the reliability tests share: scratch folders, saves, the game started on a save folder,
// and the real quarvel2 executable run in a folder of its own.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../common/scratch_files.h"
#include "shell/frame.h"
#include "world.h"

extern char** environ;

namespace quarvel::reliability {

namespace fs = std::filesystem;
using scratch::Bytes;

// A scratch folder inside the build folder, so that the executable can be hard-linked into it.
class TempDir : public scratch::TempDir {
public:
    TempDir() : scratch::TempDir(std::string(QUARVEL_BINARY_DIR) + "/reliability-XXXXXX") {}
};
using scratch::ReadBytes;
using scratch::WriteBytes;

inline std::string ReadText(const std::string& path) {
    const Bytes b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

inline bool IsFifo(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A 24-bit bottom-up bitmap of one grey.
inline Bytes Bmp(int w, int h) {
    const size_t stride = ((size_t(w) * 24 + 31) / 32) * 4;
    Bytes b(54 + stride * size_t(h), 0x80);
    auto put32 = [&](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[27] = 0;
    b[28] = 24;
    b[29] = 0;
    for (size_t at = 30; at < 54; ++at) b[at] = 0;
    return b;
}

// A 40-byte save with the given first high score.
inline Bytes SaveWithTopScore(int32_t score) {
    Bytes b(40, 0);
    for (size_t k = 0; k < 4; ++k) b[12 + k] = uint8_t(uint32_t(score) >> (8 * k));
    for (size_t i = 1; i < 5; ++i) b[12 + 4 * i] = 1;
    return b;
}

inline int32_t TopScore(const Bytes& b) {
    if (b.size() < 16) return -1;
    return int32_t(uint32_t(b[12]) | uint32_t(b[13]) << 8 | uint32_t(b[14]) << 16 | uint32_t(b[15]) << 24);
}

// What `f` writes on stderr, through a pipe (a file would fall under the file size limit that
// one test sets). Fine for the few lines these tests expect.
inline std::string StderrOf(const std::function<void()>& f) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(fds[1], 2);
    ::close(fds[1]);
    f();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    ::close(fds[0]);
    return text;
}

// A game started on a save folder (and a folder to fall back on for reading), then closed.
struct Game {
    World w;
    Game(const std::string& save_dir, const std::string& read_dir = "") {
        w.shell.SaveDir = save_dir;
        w.shell.SaveReadDir = read_dir;
        formcreate(w, QUARVEL_BINARY_DIR "/", 3);
    }
    int32_t top() const { return w.save.HighScores[0]; }
    std::string Close(int32_t top_score) {
        w.save.HighScores[0] = top_score;
        return StderrOf([this] { formclose(w); });
    }
};

#ifdef QUARVEL_EXE

// The quarvel2 executable and its window module, hard-linked into a scratch folder so that this
// folder is the one "beside the executable" (its canvas, sounds and save file).
class Install {
public:
    Install() {
        const std::string exe = t_.dir() + "quarvel2";
        std::error_code ec;
        fs::create_hard_link(QUARVEL_EXE, exe, ec);
        if (ec) fs::copy_file(QUARVEL_EXE, exe);
        // and the window module beside it, which is where a build folder has it
        const std::string module = t_.dir() + "quarvel2-window.so";
        fs::create_hard_link(QUARVEL_WINDOW_MODULE, module, ec);
        if (ec) fs::copy_file(QUARVEL_WINDOW_MODULE, module);
    }
    std::string dir() const { return t_.dir(); }
    std::string exe() const { return t_.dir() + "quarvel2"; }
    // The build's own data folders, shared by link.
    void LinkData() {
        for (const char* sub : {"kez2grf", "kez2se", "kez2bgm"})
            fs::create_directory_symlink(std::string(QUARVEL_BINARY_DIR) + "/" + sub, t_.dir() + sub);
    }

private:
    TempDir t_;
};

struct Process {
    pid_t pid = -1;
    std::string out, err;
    Process(const Install& in, std::vector<std::string> args, const std::vector<std::string>& env_extra) {
        out = in.dir() + "stdout.txt";
        err = in.dir() + "stderr.txt";
        args.insert(args.begin(), in.exe());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_strings(env_extra);
        for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env_strings) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    // The wait status, or nothing when it is still running after `seconds` (it is then killed).
    std::optional<int> Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
};

#endif

}  // namespace quarvel::reliability
