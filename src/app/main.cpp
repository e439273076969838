// quarvel2: the game window, or with --headless / --export-pictures the headless host.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "headless/headless.h"
#include "mainwindow.h"
#include "replay/replay.h"
#include "replays.h"
#include "sdl_audio.h"
#include "shell/savefile.h"

namespace {

std::string ExeDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string() + "/";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string exe_dir = ExeDir(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "--export-pictures") == 0)
            return quarvel::headless::RunCommandLine(argc, argv, exe_dir);
    }
    // ---- Replay option: quarvel2 --replay FILE opens the window watching FILE ----
    std::string watch;
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) {
        quarvel::replay::Replay r;
        std::string error;
        if (!quarvel::replay::ReadReplayFile(argv[2], r, error)) {
            std::fprintf(stderr, "quarvel2: %s\n", error.c_str());
            return 2;
        }
        watch = argv[2];
    }
    // ---- end of the replay option ----
    if (argc > 1 && watch.empty()) return quarvel::headless::RunCommandLine(argc, argv, exe_dir);  // reports the bad argument

    QApplication app(argc, argv);
    QApplication::setApplicationName("Quarvel2");
    auto world = std::make_unique<quarvel::World>();
    world->shell.SaveDir = quarvel::ChooseSaveDir(exe_dir);
    auto audio = quarvel::audio::CreateSdlAudioHost();
    const auto seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    quarvel::app::MainWindow window(*world, *audio, exe_dir, seed);
    window.show();
    window.activateWindow();
    if (!watch.empty()) window.Replays().Watch(watch);
    const int code = app.exec();
    return code;
}
