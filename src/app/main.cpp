// quarvel2: the game window, or with --headless / --export-pictures the headless host.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cmdline.h"
#include "fatal.h"
#include "headless/headless.h"
#include "host_api.h"
#include "mainwindow.h"
#include "quit_signals.h"
#include "replays.h"
#include "sdl_audio.h"
#include "settings.h"

namespace {

std::string ExeDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string() + "/";
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const auto command = quarvel::app::ParseCommandLine(args);
    using Mode = quarvel::app::CommandLine::Mode;
    switch (command.mode) {
        case Mode::Error: std::cerr << command.error << "\n"; return 2;
        case Mode::Help: std::cout << quarvel::app::UsageText(); return 0;
        case Mode::Version: std::cout << quarvel::app::VersionText(); return 0;
        case Mode::Headless: case Mode::Window: break;
    }

    const std::string exe_dir = ExeDir(argv[0]);
    const auto tried = quarvel::DataDirCandidates(exe_dir, std::getenv("XDG_DATA_DIRS"));
    const std::string data_dir = quarvel::FindDataDir(tried);
    // Without a data folder a headless run reports the missing canvas itself, as it always has.
    if (command.mode == Mode::Headless) return quarvel::headless::RunCommandLine(argc, argv, data_dir.empty() ? exe_dir : data_dir);
    // A replay to watch is checked before the game starts: a bad file is one line on stderr, a
    // message box for the player, and exit code 2 once it is closed (the game does not start).
    std::string bad_replay;
    if (!command.replay.empty()) {
        quarvel::replay::Replay r;
        if (!quarvel::replay::ReadReplayFile(command.replay, r, bad_replay)) {
            if (bad_replay.empty()) bad_replay = "unreadable replay " + command.replay;
            std::fprintf(stderr, "quarvel2: %s\n", bad_replay.c_str());
        }
    }

    quarvel::app::CatchQuitSignals();
    QApplication app(argc, argv);  // takes Qt's own options (-platform, -display, -style ...)
    QApplication::setApplicationName("Quarvel2");
    QApplication::setDesktopFileName("quarvel2");
    if (!bad_replay.empty()) {
        quarvel::app::ShowFatalError(nullptr, quarvel::app::BadReplayText(bad_replay), 2);
        return QApplication::exec();
    }
    if (data_dir.empty()) {
        const QString text = quarvel::app::MissingDataText(tried);
        std::cerr << "quarvel2: " << text.simplified().toStdString() << "\n";
        quarvel::app::ShowFatalError(nullptr, text);
        return QApplication::exec();
    }
    quarvel::app::SettingsStore store;
    const quarvel::app::PlayerSettings settings = store.Load();
    auto world = std::make_unique<quarvel::World>();
    // An installed game keeps its save file in the user's data folder, a build folder beside it.
    world->shell.SaveDir = quarvel::ChooseSaveDir(data_dir == exe_dir ? exe_dir : std::string());
    world->shell.SaveReadDir = exe_dir;  // an older save beside the executable, if the chosen folder has none
    auto audio = quarvel::audio::CreateSdlAudioHost();
    const auto seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    quarvel::app::MainWindow window(*world, *audio, data_dir, seed);
    quarvel::app::CloseOnQuitSignals(window);
    window.ApplySettings(settings);
    if (const char* e = std::getenv("QUARVEL_EXIT_AFTER_FIRST_FRAME"); e != nullptr && std::strcmp(e, "1") == 0)
        window.ExitAfterFirstFrame();
    if (settings.maximized) window.showMaximized();
    else window.show();
    window.activateWindow();
    if (!command.replay.empty()) window.Replays().Watch(command.replay);
    const int code = app.exec();
    if (code == 0 && !store.Save(window.CurrentSettings()))
        std::cerr << "quarvel2: cannot write the settings file " << store.FileName().toStdString() << "\n";
    return code;
}
