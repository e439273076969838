// The game window's main, in the window module: everything of a run that needs Qt or SDL.
#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "fatal.h"
#include "host_api.h"
#include "mainwindow.h"
#include "quit_signals.h"
#include "replays.h"
#include "sdl_audio.h"
#include "settings.h"
#include "window_module.h"

extern "C" __attribute__((visibility("default"))) int quarvel2_window_main(int argc, char** argv, const char* exe_dir_c,
                                                                          const char* replay_c) {
    static_assert(std::is_same_v<decltype(&quarvel2_window_main), QuarvelWindowMain>);
    const std::string exe_dir = exe_dir_c;
    const std::string replay = replay_c;
    const auto tried = quarvel::DataDirCandidates(exe_dir, std::getenv("XDG_DATA_DIRS"));
    const std::string data_dir = quarvel::FindDataDir(tried);

    quarvel::app::CatchQuitSignals();
    QApplication app(argc, argv);  // takes Qt's own options (-platform, -display, -style ...)
    QApplication::setApplicationName("Quarvel2");
    QApplication::setDesktopFileName("quarvel2");
    if (!replay.empty()) {
        quarvel::replay::Replay r;
        std::string bad;
        if (!quarvel::replay::ReadReplayFile(replay, r, bad)) {
            if (bad.empty()) bad = "unreadable replay " + replay;
            quarvel::app::ShowFatalError(nullptr, quarvel::app::BadReplayText(bad), 2);
            return QApplication::exec();
        }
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
    if (!replay.empty()) window.Replays().Watch(replay);
    const int code = app.exec();
    if (code == 0 && !store.Save(window.CurrentSettings()))
        std::cerr << "quarvel2: cannot write the settings file " << store.FileName().toStdString() << " ("
                  << store.Error() << ")\n";
    return code;
}
