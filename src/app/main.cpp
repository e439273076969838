// quarvel2: with --headless / --export-pictures the headless host, run here; otherwise the game
// window, loaded from its module (see window_module.h) so that only a window run loads Qt and SDL.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "headless/cmdline.h"
#include "headless/headless.h"
#include "host_api.h"
#include "window_module.h"

namespace {

// The executable's folder with a trailing '/', as the kernel knows it; empty when it cannot say.
std::string SelfDir() {
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string() + "/";
}

// Loads the window module and hands it the run. It is looked for beside the executable (a build
// folder), then where the installed layout puts it relative to the executable; only there, so no
// environment variable or argument can make the game load other code.
int RunWindow(int argc, char** argv, const std::string& exe_dir, const std::string& replay) {
    if (exe_dir.empty()) {
        std::fprintf(stderr, "quarvel2: cannot find the window module: the executable's folder is unknown\n");
        return 1;
    }
    const std::string places[] = {exe_dir + QUARVEL_WINDOW_MODULE_FILE,
                                  exe_dir + QUARVEL_WINDOW_MODULE_DIR "/" QUARVEL_WINDOW_MODULE_FILE};
    for (const auto& path : places) {
        if (access(path.c_str(), F_OK) != 0) continue;
        void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        auto run = module ? reinterpret_cast<QuarvelWindowMain>(dlsym(module, QUARVEL_WINDOW_MAIN)) : nullptr;
        if (run == nullptr) {
            std::fprintf(stderr, "quarvel2: cannot load the window module: %s\n", dlerror());
            return 1;
        }
        return run(argc, argv, exe_dir.c_str(), replay.c_str());
    }
    std::fprintf(stderr, "quarvel2: the window module is missing (looked for %s and %s); headless runs still work\n",
                 places[0].c_str(), places[1].c_str());
    return 1;
}

// A window run holds SIGTERM, SIGINT and SIGHUP until the window module has its handlers in
// place (quit_signals.h): one that comes while the replay is checked or the module loads is then
// handled like any other, instead of ending the program on the spot.
void HoldQuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const auto command = quarvel::cli::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    using Mode = quarvel::cli::CommandLine::Mode;
    switch (command.mode) {
        case Mode::Error: std::cerr << command.error << "\n"; return 2;
        case Mode::Help: std::cout << quarvel::cli::UsageText(); return 0;
        case Mode::Version: std::cout << quarvel::cli::VersionText(); return 0;
        case Mode::Headless: case Mode::Window: break;
    }

    const std::string self_dir = SelfDir();
    if (command.mode == Mode::Headless) {
        std::error_code ec;
        const std::string exe_dir =
            self_dir.empty() ? std::filesystem::absolute(argv[0], ec).parent_path().string() + "/" : self_dir;
        const std::string data_dir = quarvel::FindDataDir(quarvel::DataDirCandidates(exe_dir, std::getenv("XDG_DATA_DIRS")));
        // Without a data folder a headless run reports the missing canvas itself, as it always has.
        return quarvel::headless::Run(command.headless, data_dir.empty() ? exe_dir : data_dir);
    }
    HoldQuitSignals();
    // A replay to watch is checked before the game starts: a bad file is one line on stderr here,
    // then a message box in the window (the game does not start) and exit code 2 once it is closed.
    if (!command.replay.empty()) {
        quarvel::replay::Replay r;
        std::string error;
        if (!quarvel::replay::ReadReplayFile(command.replay, r, error))
            std::fprintf(stderr, "quarvel2: %s\n", error.empty() ? ("unreadable replay " + command.replay).c_str() : error.c_str());
    }
    return RunWindow(argc, argv, self_dir, command.replay);
}
