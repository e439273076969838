// The game window's main, in the window module: everything of a run that needs Qt or SDL.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "headless/cmdline.h"
#include "fatal.h"
#include "host_api.h"
#include "mainwindow.h"
#include "online.h"
#include "quit_signals.h"
#include "replays.h"
#include "sdl_audio.h"
#include "settings.h"
#include "window_module.h"
#include "world_host.h"

namespace {

// Qt ends a run it cannot open a window for (no display, an X server that does not answer) with
// an abort and a paragraph on reinstalling. While the application starts, its messages are held
// back: a fatal one becomes one line and exit code 1, as for anything else that stops the game;
// the others are shown once the window system is up.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage> g_held;
QtMessageHandler g_usual = nullptr;
bool g_display_option = false;  // -display given on the command line

// Why there is no window, in a few words.
std::string NoWindowReason(const QString& fatal) {
    // A platform asked for by name (-platform, QT_QPA_PLATFORM) that Qt does not have.
    for (const HeldMessage& m : g_held)
        if (m.text.contains("Could not find the Qt platform plugin")) return m.text.simplified().toStdString();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!g_display_option && (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0'))
        return "no display (DISPLAY is not set); quarvel2 --headless runs without one";
    // Qt's own reason, such as "could not connect to display :9", said before it gave up.
    for (const HeldMessage& m : g_held)
        if (m.text.contains("display", Qt::CaseInsensitive)) return m.text.simplified().toStdString();
    return fatal.section('\n', 0, 0).simplified().toStdString();
}

void HoldStartMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "quarvel2: cannot open the game window: %s\n", NoWindowReason(text).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held.push_back({type, text});
}

void ShowHeldMessages() {
    qInstallMessageHandler(g_usual);
    for (const HeldMessage& m : g_held) g_usual(m.type, QMessageLogContext(), m.text);
    g_held.clear();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int quarvel2_window_main(int argc, char** argv, const char* exe_dir_c,
                                                                          const char* replay_c) {
    static_assert(std::is_same_v<decltype(&quarvel2_window_main), QuarvelWindowMain>);
    const std::string exe_dir = exe_dir_c;
    const std::string replay = replay_c;
    // The executable has checked the command line; what else it asks of the window is read here.
    const std::vector<std::string> args(argv, argv + argc);
    const auto command = quarvel::cli::ParseCommandLine(args);
    std::vector<std::string> qt_args = quarvel::cli::QtArguments(args);
    std::vector<char*> qt_argv;
    for (std::string& a : qt_args) qt_argv.push_back(a.data());
    qt_argv.push_back(nullptr);
    int qt_argc = int(qt_args.size());
    const auto tried = quarvel::DataDirCandidates(exe_dir, std::getenv("XDG_DATA_DIRS"));
    const std::string data_dir = quarvel::FindDataDir(tried);

    quarvel::app::CatchQuitSignals();
    for (int i = 1; i < qt_argc; ++i)
        g_display_option = g_display_option || std::strncmp(qt_argv[size_t(i)], "-display", 8) == 0 ||
                           std::strncmp(qt_argv[size_t(i)], "--display", 9) == 0;
    g_usual = qInstallMessageHandler(HoldStartMessages);
    QApplication app(qt_argc, qt_argv.data());  // takes Qt's own options (-platform, -display, -style ...)
    ShowHeldMessages();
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
    auto world = quarvel::NewWorld();
    // An installed game keeps its save file in the user's data folder, a build folder beside it.
    ShellOf(*world).SaveDir = quarvel::ChooseSaveDir(data_dir == exe_dir ? exe_dir : std::string());
    ShellOf(*world).SaveReadDir = exe_dir;  // an older save beside the executable, if the chosen folder has none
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
    if (!command.online.empty()) window.Online().OpenFromCommandLine(command.online, command.online_name);
    const int code = app.exec();
    if (code == 0 && !store.Save(window.CurrentSettings()))
        std::cerr << "quarvel2: cannot write the settings file " << store.FileName().toStdString() << " ("
                  << store.Error() << ")\n";
    return code;
}
