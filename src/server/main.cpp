// quarvel2-server: the lobby, quick match, challenges and ratings for Quarvel2 players online.
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <utility>

#include "identity.h"
#include "log.h"
#include "options.h"
#include "replay/replay.h"
#include "server.h"
#include "shell/datadir.h"
#include "storage.h"

namespace {

quarvel::server::RunSignals g_signals;

void OnStopSignal(int) { g_signals.stop = 1; }
// Raised only here; the loop compares with what it saw last.
void OnResetTimings(int) { g_signals.reset_timings = g_signals.reset_timings + 1; }
void OnLogTimings(int) { g_signals.log_timings = g_signals.log_timings + 1; }

bool CatchSignals() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: the wait for the network returns at once
    using Handler = void (*)(int);
    const std::pair<int, Handler> handlers[] = {{SIGTERM, OnStopSignal},     {SIGINT, OnStopSignal},
                                                {SIGHUP, OnStopSignal},      {SIGUSR1, OnResetTimings},
                                                {SIGUSR2, OnLogTimings}};
    for (const auto& [sig, handler] : handlers) {
        sa.sa_handler = handler;
        if (sigaction(sig, &sa, nullptr) != 0) return false;
    }
    return true;
}

// The data folder and its replays/, readable by the server's own group at most.
bool MakeDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    for (const auto& path : {std::filesystem::path(dir), std::filesystem::path(dir) / "replays"}) {
        if (std::filesystem::is_directory(path, ec)) continue;
        if (!std::filesystem::create_directories(path, ec) || ::chmod(path.c_str(), 0750) != 0) {
            error = "cannot make the data folder " + path.string() + (ec ? ": " + ec.message() : "");
            return false;
        }
    }
    return true;
}

int PrintRatings(quarvel::server::Storage& storage) {
    using namespace quarvel::server;
    const auto ladder = storage.Ladder();
    std::printf("%4s  %-16s  %7s  %4s  %5s\n", "rank", "name", "rating", "RD", "sets");
    int rank = 0;
    for (const LadderRow& row : ladder) {
        // A provisional rating is marked with '?': too uncertain yet to rank by.
        std::printf("%4d  %-16s  %6ld%c  %4ld  %5d\n", ++rank, row.name.c_str(), long(WireRating(row.rating.rating)),
                    IsProvisional(row.rating) ? '?' : ' ', std::lround(row.rating.deviation), row.sets);
    }
    if (ladder.empty()) std::printf("(no players yet)\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The game's data folders as the game itself finds them, if this machine has them: the referee plays
// the same game without them, but finds no pictures to prepare.
std::string GameDataDir() {
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return "";
    return quarvel::FindDataDir(quarvel::DataDirCandidates(exe.parent_path().string() + "/", std::getenv("XDG_DATA_DIRS")));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quarvel::server;
    const Options o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("STATE_DIRECTORY"));
    switch (o.mode) {
        case Options::Mode::Error: std::cerr << o.error << "\n"; return 2;
        case Options::Mode::Help: std::cout << UsageText(); return 0;
        case Options::Mode::Version: std::cout << VersionText(); return 0;
        case Options::Mode::Ratings:
        case Options::Mode::Run: break;
    }
    std::string error;
    if (o.mode == Options::Mode::Ratings) {
        try {
            const auto storage = OpenStorage(o.database, o.data_dir, true, error);
            if (!storage) {
                std::cerr << "quarvel2-server: " << error << "\n";
                return 1;
            }
            return PrintRatings(*storage);
        } catch (const StorageError& e) {
            std::cerr << "quarvel2-server: " << e.what() << "\n";
            return 1;
        }
    }

    const StderrLog log;
    ::umask(027);  // the database and replays are the server's, its group may read them
    // Caught before anything is opened, so a stop during start-up still closes in order.
    if (!CatchSignals()) {
        log("cannot catch SIGTERM, SIGINT, SIGHUP, SIGUSR1 and SIGUSR2");
        return 1;
    }
    if (!InitIdentity()) {
        log("libsodium could not start: no secret could be made");
        return 1;
    }
    if (!MakeDataDir(o.data_dir, error)) {
        log(error);
        return 1;
    }
    const auto storage = OpenStorage(o.database, o.data_dir, false, error);
    if (!storage) {
        log(error);
        return 1;
    }
    try {
        // Sets a stopped server left in progress are abandoned. A SQLite file is this server's
        // alone; a PostgreSQL database may be shared, so only sets far older than any set lasts.
        const int64_t now = int64_t(std::time(nullptr));
        const int64_t before = storage->dialect() == Dialect::Sqlite ? now + 1 : now - 6 * 3600;
        if (const int n = storage->AbandonUnfinished(before, now); n > 0)
            log(std::to_string(n) + " set(s) left in progress by an earlier run abandoned");
    } catch (const StorageError& e) {
        log(std::string("storage: ") + e.what());
        return 1;
    }
    ServerOptions options = o.server;
    options.game_dir = GameDataDir();
    Server server(*storage, o.data_dir, options, log);
    if (!server.Open(error)) {
        log(error);
        return 1;
    }
    log(std::string("quarvel2-server ") + quarvel::replay::GameVersion() + " listening on " + server.Where() +
        "; data in " + o.data_dir + "; " + storage->Describe());
    server.Run(g_signals);
    log("stopped");
    return 0;
}
