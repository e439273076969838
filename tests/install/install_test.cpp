// Data and soundfont lookup, the command line, player settings and the missing-data box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "headless/cmdline.h"
#include "fatal.h"
#include "settings.h"
#include "shell/datadir.h"
#include "soundfont.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// --- data folder

TEST(DataDir, CandidatesInOrderBesideThenPrefixThenXdg) {
    // The executable's folder keeps its trailing slash and comes first, then the prefix's share
    // folder reached through "..". Each XDG entry gets "quarvel2/" appended. The relative entry,
    // the empty entry and the second "/a" do not appear, so five list entries give only two XDG
    // candidates.
    EXPECT_EQ(DataDirCandidates("/opt/q/bin/", "/a:/b/:relative::/a"),
              (Strings{"/opt/q/bin/", "/opt/q/bin/../share/quarvel2/", "/a/quarvel2/", "/b/quarvel2/"}));
    // A null and an empty XDG_DATA_DIRS are expected to behave alike. Both fall back to
    // /usr/local/share, then /usr/share, after the same two executable-relative candidates.
    for (const char* unset : {static_cast<const char*>(nullptr), ""})
        EXPECT_EQ(DataDirCandidates("/g/", unset),
                  (Strings{"/g/", "/g/../share/quarvel2/", "/usr/local/share/quarvel2/", "/usr/share/quarvel2/"}));
}

TEST(DataDir, TheFirstFolderWithTheCanvasWins) {
    // The executable folder is given without a trailing slash here. The expected results below
    // still end in one, so the candidates are expected to add it.
    const auto candidates = DataDirCandidates("/opt/q/bin", "/x:/y");
    // One probe scenario: the exact paths that exist, and the folder FindDataDir should return,
    // empty for none.
    struct Case {
        std::set<std::string> present;
        std::string found;
    } cases[] = {
        {{"/opt/q/bin/kez2grf/image.bmp", "/opt/q/share/quarvel2/kez2grf/image.bmp"}, "/opt/q/bin/"},
        {{"/opt/q/bin/../share/quarvel2/kez2grf/image.bmp", "/y/quarvel2/kez2grf/image.bmp"}, "/opt/q/share/quarvel2/"},
        {{"/y/quarvel2/kez2grf/image.bmp"}, "/y/quarvel2/"},
        {{"/opt/q/bin/kez2se/kez2se00.wav"}, ""},  // sounds alone are no data folder
        {{}, ""},
    };
    // The probe is a set lookup, so only exact path strings match. In the second case the
    // unnormalized "/opt/q/bin/../share/..." path is what gets probed, yet the folder returned is
    // "/opt/q/share/quarvel2/" with ".." resolved. The failure message names the expected folder.
    for (const auto& c : cases)
        EXPECT_EQ(FindDataDir(candidates, [&](const std::string& p) { return c.present.count(p) > 0; }), c.found)
            << c.found;
}

TEST(DataDir, ARelocatedPrefixIsFoundOnDisk) {
    // A real directory tree replaces the lambda probe, so FindDataDir's own default check of the
    // disk is exercised.
    QTemporaryDir tmp;
    const fs::path prefix = fs::path(tmp.path().toStdString()) / "somewhere";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/quarvel2/kez2grf");
    // Writes two bytes so that image.bmp exists as a regular file under the prefix's share folder.
    std::ofstream(prefix / "share/quarvel2/kez2grf/image.bmp") << "BM";
    // A directory named image.bmp beside the executable would win if mere existence counted. The
    // test expects it to be passed over, so the default probe must accept only files.
    fs::create_directories(prefix / "bin/kez2grf/image.bmp");  // a folder of that name does not count
    // "/nonexistent" makes the XDG candidate fail, leaving the prefix as the only match. The
    // result is expected normalized, with "bin/.." removed and a trailing slash.
    EXPECT_EQ(FindDataDir(DataDirCandidates((prefix / "bin").string(), "/nonexistent")),
              (prefix / "share/quarvel2").string() + "/");
}

// --- soundfont

TEST(SoundFont, SearchOrder) {
    // Soundfont paths are separated by ';'. The empty piece between the two semicolons is expected
    // to vanish rather than become a candidate.
    const auto c = audio::SoundFontCandidates("/my/a.sf2;;/my/b.sf2");
    // At least six candidates means the two user paths plus at least four system fallbacks. Only
    // the first five are pinned down below.
    ASSERT_GE(c.size(), 6u);
    EXPECT_EQ((Strings{c.begin(), c.begin() + 5}),
              (Strings{"/my/a.sf2", "/my/b.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                       "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}));
    // With no variable, the first system fallback leads the list.
    EXPECT_EQ(audio::SoundFontCandidates(nullptr)[0], "/usr/share/sounds/sf2/default-GM.sf2");
    // An empty variable yields exactly the same list as an unset one.
    EXPECT_EQ(audio::SoundFontCandidates(""), audio::SoundFontCandidates(nullptr));
}

TEST(SoundFont, FirstReadableOrNoneWithEveryPathNamed) {
    const auto c = audio::SoundFontCandidates(nullptr);
    // The probe accepts only the FluidR3 path, the third fallback. The finder must skip the
    // earlier unreadable ones and return it.
    EXPECT_EQ(audio::FindSoundFont(c, [](const std::string& p) { return p.find("FluidR3") != std::string::npos; }),
              "/usr/share/sounds/sf2/FluidR3_GM.sf2");
    // When no candidate passes the probe, the result is the empty string, not an exception.
    EXPECT_EQ(audio::FindSoundFont(c, [](const std::string&) { return false; }), "");
    // The message must be a single line and must contain every candidate path, so the player sees
    // each place that was searched.
    const std::string message = audio::NoSoundFontMessage(c);
    EXPECT_EQ(message.find('\n'), std::string::npos);
    for (const auto& p : c) EXPECT_NE(message.find(p), std::string::npos) << p;
}

// --- desktop icon

TEST(AppIcon, EveryHicolorSizeWithRoundedTransparentCorners) {
    // The sizes of the hicolor icon folders that the build is expected to produce.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // QUARVEL_BINARY_DIR is a compile-time string literal joined to the pattern. %1 appears
        // twice and arg fills both, giving for example "16x16".
        const QString path = QString(QUARVEL_BINARY_DIR "/icons/%1x%1/apps/quarvel2.png").arg(size);
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size));
        // A corner alpha below 32 rather than 0 leaves room for antialiasing on the rounded edge.
        EXPECT_LT(qAlpha(icon.pixel(0, 0)), 32) << size;  // the rounded corner, antialiased
        // The centre pixel must be fully opaque at every size.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
    }
}

// Small icons are pixel art drawn at 16 pixels: every pixel opaque or clear, and the 32 and 48
// pixel ones that picture enlarged by whole factors, with no smoothing.
TEST(AppIcon, SmallSizesAreCrispPixelArt) {
    // Converting to ARGB32 makes pixel() return comparable ARGB values whatever format the PNG
    // loads as. Later pixels are compared as whole values.
    const QImage base = QImage(QUARVEL_BINARY_DIR "/icons/16x16/apps/quarvel2.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(base.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int a = qAlpha(base.pixel(x, y));
            // Only fully clear or fully opaque alpha is allowed, so no pixel of the 16-pixel art
            // is partly transparent.
            EXPECT_TRUE(a == 0 || a == 255) << x << "," << y << ": alpha " << a;
        }
    // Factors 2 and 3 give the 32 and 48 pixel icons.
    for (int factor : {2, 3}) {
        const int size = 16 * factor;
        const QImage big = QImage(QString(QUARVEL_BINARY_DIR "/icons/%1x%1/apps/quarvel2.png").arg(size))
                               .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(big.size(), QSize(size, size));
        int differ = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) differ += big.pixel(x, y) != base.pixel(x / factor, y / factor);
        EXPECT_EQ(differ, 0) << size;
    }
}

// --- command line

TEST(CommandLine, ModesOfTheArguments) {
    using Mode = cli::CommandLine::Mode;
    // Each case is an argument list, the mode it should select, and text the error must contain.
    // For non-error cases the text is the expected replay file. The table also fixes precedence:
    // the later of two --replay options wins, and "--frames --headless" takes "--headless" as the
    // frames value.
    const struct {
        Strings args;
        Mode mode;
        // Left empty, this expects no replay for a non-error run.
        std::string said = "";  // in the error, or the replay to watch
    } cases[] = {
        {{}, Mode::Window},
        {{"--help"}, Mode::Help},
        {{"-h"}, Mode::Help},
        {{"--version"}, Mode::Version},
        {{"-platform", "offscreen"}, Mode::Window},
        {{"-display", ":3", "-style", "fusion", "-reverse"}, Mode::Window},
        {{"--platform", "offscreen"}, Mode::Window},
        {{"-platform=offscreen", "--style=fusion"}, Mode::Window},
        {{"--replay", "a.q2r"}, Mode::Window, "a.q2r"},
        {{"--replay=b.q2r", "-replay", "c.q2r"}, Mode::Window, "c.q2r"},
        {{"--headless", "--frames", "5", "--seed", "1"}, Mode::Headless},
        {{"--headless", "--frames=5", "-seed", "1"}, Mode::Headless},
        {{"--headless", "--frames=5"}, Mode::Headless},
        {{"--export-pictures", "/tmp"}, Mode::Headless},
        {{"--headless", "--replay", "a.q2r", "--verify"}, Mode::Headless},
        // One parser for every run: what a headless run would refuse is refused here, in its words.
        {{"--seed", "1"}, Mode::Error, "--seed needs --headless"},
        {{"--frames", "--headless"}, Mode::Error, "--frames needs --headless"},  // "--headless" is its value
        {{"--headless", "--frames", "5x"}, Mode::Error, "--frames needs a number of frames"},
        {{"--headless", "--frames=100000001"}, Mode::Error, "--frames needs a number of frames"},
        {{"--headless"}, Mode::Error, "--headless needs --frames N"},
        {{"--headless", "--frames", "5", "-platform", "offscreen"}, Mode::Error, "'-platform' is for the window"},
        {{"--export-pictures", "/tmp", "--headless"}, Mode::Error, "--export-pictures does not go with --headless"},
        {{"--headless", "--replay", "a.q2r"}, Mode::Error, "--headless --replay FILE needs --verify"},
        {{"--headless", "--frames", "5", "--events="}, Mode::Error, "--events needs a file"},
        {{"--headless", "--frames", "5", "--net-join", "host"}, Mode::Error, "--net-join needs HOST:PORT"},
        // A player or watcher of an online server.
        {{"--headless", "--frames", "9", "--online", "h:7424", "--name", "ann", "--quick-match"}, Mode::Headless},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann", "--challenge", "bob", "--character", "7"},
         Mode::Headless},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann", "--watch", "bob"}, Mode::Headless},
        {{"--headless", "--frames", "9", "--online", "h", "--name", "ann", "--accept"},
         Mode::Error,
         "--online needs HOST:PORT"},
        {{"--headless", "--frames", "9", "--online", "h:1", "--accept"},
         Mode::Error,
         "needs --online HOST:PORT and --name NAME"},
        {{"--headless", "--frames", "9", "--name", "ann", "--accept"},
         Mode::Error,
         "needs --online HOST:PORT and --name NAME"},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann"}, Mode::Error, "one of --quick-match"},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann", "--accept", "--quick-match"},
         Mode::Error,
         "one of --quick-match"},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann", "--accept", "--character", "8"},
         Mode::Error,
         "--character needs a character number 0..7"},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann", "--accept", "--pace", "0"},
         Mode::Error,
         "--pace needs milliseconds"},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann", "--watch", "b0b", "--events", "e"},
         Mode::Error,
         "a watcher has no character and no keys"},
        {{"--headless", "--frames", "9", "--online", "h:1", "--name", "ann", "--accept", "--seed", "1"},
         Mode::Error,
         "--online goes only with"},
        {{"--headless", "--frames", "0", "--online", "h:1", "--name", "ann", "--accept"},
         Mode::Error,
         "--frames must be at least 1"},
        {{"--quick-match"}, Mode::Error, "--quick-match needs --headless"},
        {{"--bogus"}, Mode::Error, "Unknown option 'bogus'."},
        {{"-x"}, Mode::Error, "Unknown option 'x'."},
        {{"--bogus", "-y=1", "--headless"}, Mode::Error, "Unknown options: bogus, y."},
        {{"stray"}, Mode::Error, "unexpected argument 'stray'"},
        {{"-"}, Mode::Error, "unexpected argument '-'"},
        {{"--", "--help"}, Mode::Error, "unexpected argument '--help'"},
        {{"--headless", "--frames"}, Mode::Error, "Missing value after '--frames'."},
        {{"--help=yes"}, Mode::Error, "Unexpected value after '--help'."},
        {{"--headless=1", "--frames", "2"}, Mode::Error, "Unexpected value after '--headless'."},
        {{"--online", "127.0.0.1:7000"}, Mode::Window},
        {{"--online=q.example.org", "--name", "Alice_2"}, Mode::Window},
        {{"--headless", "--online", "h:1"}, Mode::Error, "--headless needs --frames N"},
        {{"--name", "Alice"}, Mode::Error, "--name goes with --online"},
        {{"--online", "h:0"}, Mode::Error, "--online: '0' is not a UDP port (1 to 65535)"},
        {{"--online", "h h"}, Mode::Error, "--online: 'h h' is not a host name"},
        {{"--online", "h", "--name", "Al"}, Mode::Error, "--name: a name is 3 to 16"},
        {{"--online", "h", "--name", "Al ice"}, Mode::Error, "--name: a name is 3 to 16"},
        {{"--online", "h", "--replay", "a.q2r"}, Mode::Error, "--online and --replay cannot go together"},
        {{"--online"}, Mode::Error, "Missing value after '--online'."},
    };
    for (const auto& c : cases) {
        // argv[0] is prepended because the parser sees the full argument vector, and errors are
        // expected to start with the program's name.
        Strings args{"quarvel2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string joined;
        // Joined arguments label each failure, since many cases share the same mode.
        for (const auto& a : c.args) joined += a + " ";
        const auto got = cli::ParseCommandLine(args);
        EXPECT_EQ(got.mode, c.mode) << joined;
        if (c.mode == Mode::Error) {
            // rfind with position 0 only checks for a match at the start, so this is a prefix test
            // for "quarvel2: ".
            EXPECT_EQ(got.error.rfind("quarvel2: ", 0), 0u) << got.error;
            EXPECT_EQ(got.error.find('\n'), std::string::npos) << got.error;
            EXPECT_NE(got.error.find(c.said), std::string::npos) << got.error;
        } else if (c.args.empty() || c.args[0].find("online") == std::string::npos) {
            EXPECT_EQ(got.replay, c.said) << joined;
        }
    }
}

// The server's address as the player typed it, made whole; the name as given.
TEST(CommandLine, OnlineOpensTheLobbyOfTheServer) {
    // Each case gives arguments, then the expected server address and player name after parsing.
    const struct {
        Strings args;
        std::string online, name;
    } cases[] = {
        {{"--online", "127.0.0.1:7000"}, "127.0.0.1:7000", ""},
        {{"--online=q.example.org", "--name", "Alice_2"}, "q.example.org:7424", "Alice_2"},
        {{"-name=Bob", "-online", " host:9 "}, "host:9", "Bob"},
    };
    for (const auto& c : cases) {
        Strings args{"quarvel2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto got = cli::ParseCommandLine(args);
        EXPECT_EQ(got.online, c.online);
        EXPECT_EQ(got.online_name, c.name);
    }
}

// Qt would take --name for the name of the program's X windows: it never reaches Qt. The rest does.
TEST(CommandLine, QtIsNotHandedTheNameToPlayUnder) {
    // Each case pairs the full argument list with what Qt should receive.
    const struct {
        Strings args, qt;
    } cases[] = {
        {{"--online", "h", "--name", "Alice", "-platform", "xcb"}, {"--online", "h", "-platform", "xcb"}},
        {{"-name=Alice", "--online=h"}, {"--online=h"}},
        {{"--replay", "--name"}, {"--replay", "--name"}},  // a file of that name
        {{"-style", "fusion", "--", "--name"}, {"-style", "fusion", "--", "--name"}},
    };
    for (const auto& c : cases) {
        Strings args{"quarvel2"}, qt{"quarvel2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        qt.insert(qt.end(), c.qt.begin(), c.qt.end());
        EXPECT_EQ(cli::QtArguments(args), qt);
    }
}

// Result of a child game run. The code stays -1 when the process did not exit normally, for
// example after a crash.
struct Finished {
    int code = -1;
    QString out, err;
};

// Starts the built game with the given arguments. env holds "KEY=VALUE" strings added on top of
// the current environment.
Finished RunGame(const QStringList& args, const QStringList& env = {}) {
    QProcess p;
    auto environment = QProcessEnvironment::systemEnvironment();
    // The key is everything before the first '='. section('=', 1) takes every later section, so a
    // value may itself contain '='.
    for (const auto& e : env) environment.insert(e.section('=', 0, 0), e.section('=', 1));
    p.setProcessEnvironment(environment);
    p.start(QUARVEL_EXE, args);
    // Waits up to a minute for the child to exit.
    p.waitForFinished(60000);
    // Both output streams are read after the wait, so everything the child wrote is collected.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(CommandLine, HelpAndVersionExitZero) {
    // --help must print to stdout and mention the main headless and window options.
    const Finished help = RunGame({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--headless", "--frames N", "--events FILE", "--save-dir DIR", "-platform NAME"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    const Finished version = RunGame({"--version"});
    EXPECT_EQ(version.code, 0);
    // --version prints exactly the program name, the build's QUARVEL_VERSION and one newline.
    EXPECT_EQ(version.out.toStdString(), std::string("quarvel2 ") + QUARVEL_VERSION + "\n");
}

// Without a display to open the window on: one line on stderr and exit code 1, never Qt's abort.
TEST(CommandLine, NoDisplayIsOneLineAndExitOne) {
    // A temporary home receives any configuration the game might write. The final check relies on
    // it.
    QTemporaryDir home;
    const struct {
        const char* what;
        QStringList args;
        // Null means DISPLAY is removed from the child's environment rather than set.
        const char* display;  // null: unset
        const char* says;
    } cases[] = {
        {"DISPLAY unset", {}, nullptr, "DISPLAY is not set"},
        {"a display with no X server", {}, ":987", "987"},
        {"-display of no X server", {"-display", ":986"}, nullptr, "986"},
    };
    for (const auto& c : cases) {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        // Every variable that could pick a display or platform is removed. Only DISPLAY, when set,
        // or the -display argument then decides where the window would open.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) env.remove(name);
        if (c.display) env.insert("DISPLAY", c.display);
        // Pointing the home and XDG folders at the temporary directory keeps the real user's files
        // out of reach.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.insert(name, home.path());
        // The dummy SDL audio driver avoids depending on a sound device.
        env.insert("SDL_AUDIODRIVER", "dummy");
        p.setProcessEnvironment(env);
        p.start(QUARVEL_EXE, c.args);
        ASSERT_TRUE(p.waitForFinished(60000)) << c.what;
        const QString err = p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.what << ": " << err.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << c.what << ": " << err.toStdString();
        // Exactly one newline means the whole complaint is a single line.
        EXPECT_EQ(err.count('\n'), 1) << c.what << ": " << err.toStdString();
        EXPECT_TRUE(err.startsWith("quarvel2: cannot open the game window: ")) << c.what << ": " << err.toStdString();
        // The message must name the display that failed: the unset variable, or the number given
        // in DISPLAY or -display.
        EXPECT_TRUE(err.contains(c.says)) << c.what << ": " << err.toStdString();
        EXPECT_FALSE(err.contains("Reinstalling")) << c.what;
        // A run that fails to open its window must not leave a settings file behind.
        EXPECT_FALSE(QFileInfo::exists(home.filePath("quarvel2/quarvel2.conf"))) << c.what << ": nothing written";
    }
}

TEST(CommandLine, AnUnknownOptionIsOneLineAndExitTwo) {
    const Finished r = RunGame({"--bogus"});
    // An unknown option exits with 2, distinct from the 1 of a failed window.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("bogus"));
}

TEST(CommandLine, QtOptionsReachQt) {
    // Qt itself refuses a platform it does not have, which shows the option got there.
    const Finished r = RunGame({"-platform", "nosuchplatform"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("nosuchplatform")) << r.err.toStdString();
    // The failure must come from Qt, not from the game's own option check.
    EXPECT_FALSE(r.err.contains("Unknown option")) << r.err.toStdString();
}

// Only a window run loads Qt and SDL: the rest is the executable alone (the dynamic loader's own
// trace lists every library it maps, including the window module's). A bad --replay file is a
// window run too: the player is shown why in a message box (see the replay window tests).
TEST(CommandLine, OnlyAWindowRunLoadsQtAndSdl) {
    // The export target for the --export-pictures case.
    const QTemporaryDir tmp;
    const struct {
        QStringList args;
        int code;
        // Whether Qt, SDL and the window module should appear among the loaded libraries.
        bool window;
    } cases[] = {
        {{"--headless", "--frames", "2"}, 0, false},
        {{"--export-pictures", tmp.path()}, 0, false},
        {{"--headless", "--frames", "x"}, 2, false},
        {{"--help"}, 0, false},
        {{"--version"}, 0, false},
        {{"--bogus"}, 2, false},
        {{"-platform", "offscreen"}, 0, true},
    };
    for (const auto& c : cases) {
        // LD_DEBUG=files makes the glibc dynamic loader trace each library it maps on stderr. With
        // QUARVEL_EXIT_AFTER_FIRST_FRAME set and the offscreen platform, the window case is
        // expected to end by itself with code 0.
        const Finished r = RunGame(c.args, {"LD_DEBUG=files", "QUARVEL_EXIT_AFTER_FIRST_FRAME=1",
                                            "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"});
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.code, c.code) << what;
        // Each library name must appear in the trace exactly when the run opens a window.
        for (const char* library : {"libQt6Core", "libQt6Widgets", "libSDL2", "quarvel2-window.so"})
            EXPECT_EQ(r.err.contains(library), c.window) << what << ": " << library;
    }
}

// The window module is loaded from beside the executable or from its installed place relative to
// the executable, and from nowhere else.
TEST(CommandLine, TheWindowModuleIsFoundBesideOrInstalled) {
    const struct {
        const char* module;  // where it is put, relative to the executable's folder; null: nowhere
        int code;
    } cases[] = {{"", 0}, {QUARVEL_WINDOW_MODULE_DIR "/", 0}, {nullptr, 1}, {"../", 1}, {"lib/", 1}};
    for (const auto& c : cases) {
        QTemporaryDir tmp;
        const fs::path root = tmp.path().toStdString();
        fs::create_directories(root / "bin");
        fs::create_directories(root / "share");
        // A symlink puts the build's data in the installed share folder, so only the module's
        // location decides the outcome.
        fs::create_symlink(QUARVEL_BINARY_DIR, root / "share/quarvel2");  // the data, as installed
        fs::copy_file(QUARVEL_EXE, root / "bin/quarvel2");
        if (c.module) {
            fs::create_directories(root / "bin" / c.module);
            fs::copy_file(QUARVEL_WINDOW_MODULE, root / "bin" / c.module / "quarvel2-window.so");
        }
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        // A temporary home keeps the child's settings out of the real ones.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.insert(name, tmp.path());
        env.insert("QUARVEL_EXIT_AFTER_FIRST_FRAME", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        // The build folder holds a module too. Failing cases would pass wrongly if the loader's
        // library path were searched, so they also show it is not.
        env.insert("LD_LIBRARY_PATH", QUARVEL_BINARY_DIR);  // never a place to look for the module
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((root / "bin/quarvel2").string()), {});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = p.readAllStandardError();
        // The message includes the case's module folder and the child's stderr, so a failing case
        // names itself.
        EXPECT_EQ(p.exitCode(), c.code) << (c.module ? c.module : "(none)") << ": " << err.toStdString();
        if (c.code != 0) {
            // A missing module is reported on a single line.
            EXPECT_TRUE(err.contains("window module is missing")) << err.toStdString();
            EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        }
    }
}

// --- settings

TEST(Settings, RoundTripAndDefaults) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath("quarvel2.conf");
    {
        // Loading a file that does not exist must give the defaults listed below.
        const auto d = app::SettingsStore(file).Load();
        EXPECT_EQ(d.screen, app::PlayerSettings::Screen::Normal);
        EXPECT_FALSE(d.maximized);
        EXPECT_TRUE(d.se_on);
        EXPECT_TRUE(d.bgm_on);
        EXPECT_EQ(d.effects_volume, 100);
        EXPECT_EQ(d.music_volume, 100);
        EXPECT_EQ(d.level, 2);
        EXPECT_FALSE(d.help_seen);
    }
    // bgm_on is left at its default, so the round trip also covers a field that was never changed.
    app::PlayerSettings s;
    s.screen = app::PlayerSettings::Screen::Small;
    s.maximized = true;
    s.se_on = false;
    s.effects_volume = 0;
    s.music_volume = 35;
    s.level = 4;
    s.help_seen = true;
    // Save reports success as a bool. A fresh store reads the file back, so nothing is carried
    // over in memory.
    ASSERT_TRUE(app::SettingsStore(file).Save(s));
    const auto back = app::SettingsStore(file).Load();
    EXPECT_EQ(back.screen, s.screen);
    EXPECT_EQ(back.maximized, s.maximized);
    EXPECT_EQ(back.se_on, s.se_on);
    EXPECT_EQ(back.bgm_on, s.bgm_on);
    EXPECT_EQ(back.effects_volume, 0);
    EXPECT_EQ(back.music_volume, 35);
    EXPECT_EQ(back.level, 4);
    EXPECT_TRUE(back.help_seen);
}

TEST(Settings, ADamagedFileGivesTheDefaultsAndIsReplacedOnSave) {
    // Each input is invalid in a different way: binary with an embedded NUL, with its length given
    // so the NUL is kept; bad enum and bool values; an unclosed section; 100000 bytes of 0xfe;
    // out-of-range or fractional numbers; non-numeric values; and level 9. Every field is expected
    // to come back at its default.
    const QByteArray damaged[] = {
        QByteArray("\x00\xff\x13garbage[[[\n=\n", 16),
        "[window]\nsize=Huge\nmaximized=perhaps\n[sound]\nse=2\nbgm=\n",
        "[window\nsize=Large\n",
        QByteArray(100000, '\xfe'),
        "[sound]\neffects_volume=150\nmusic_volume=-3\n[rules]\nlevel=2.5\n[help]\nseen=maybe\n",
        "[sound]\neffects_volume=ten\nmusic_volume=\n[rules]\nlevel=9\n",
    };
    for (const auto& bytes : damaged) {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("quarvel2.conf");
        {
            // The block closes the QFile so the bytes are on disk before Load opens the file.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const auto d = app::SettingsStore(file).Load();
        EXPECT_EQ(d.screen, app::PlayerSettings::Screen::Normal) << bytes.left(20).toStdString();
        EXPECT_FALSE(d.maximized);
        EXPECT_TRUE(d.se_on);
        EXPECT_TRUE(d.bgm_on);
        EXPECT_EQ(d.effects_volume, 100);
        EXPECT_EQ(d.music_volume, 100);
        EXPECT_EQ(d.level, 2);
        EXPECT_FALSE(d.help_seen);
        app::PlayerSettings s;
        s.screen = app::PlayerSettings::Screen::Large;
        // Save must overwrite the damaged file, and the next Load must read back the new screen
        // size.
        ASSERT_TRUE(app::SettingsStore(file).Save(s)) << bytes.left(20).toStdString();
        EXPECT_EQ(app::SettingsStore(file).Load().screen, app::PlayerSettings::Screen::Large);
    }
}

// --- the missing data folder, in the window

TEST(MissingData, AMessageBoxNamesWhatAndWhereThenTheRunEndsWithOne) {
    const auto tried = DataDirCandidates("/nowhere/bin/", "/also-not-here");
    // The text must name the missing image file and every folder that was searched.
    const QString text = app::MissingDataText(tried);
    EXPECT_TRUE(text.contains("kez2grf/image.bmp"));
    for (const auto& dir : tried) EXPECT_TRUE(text.contains(QString::fromStdString(dir))) << dir;
    // ShowFatalError is expected to return a box that is already visible, with no parent window.
    QMessageBox* box = app::ShowFatalError(nullptr, text);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // The zero-delay timer fires only once exec starts the event loop. It accepts the box as a
    // player would.
    QTimer::singleShot(0, box, [box] { box->accept(); });
    // Closing the box must end the event loop with exit code 1.
    EXPECT_EQ(QApplication::exec(), 1);
}

TEST(MissingData, TheRealGameWithoutDataSaysSoAndWaitsForThePlayer) {
    QTemporaryDir tmp;
    // The executable and its window module are copied to an empty folder, so the module loads but
    // no data folder exists beside it.
    const QString exe = tmp.filePath("quarvel2");
    ASSERT_TRUE(QFile::copy(QUARVEL_EXE, exe));
    ASSERT_TRUE(QFile::copy(QUARVEL_WINDOW_MODULE, tmp.filePath("quarvel2-window.so")));
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // Points the XDG fallback at a folder that does not exist, so no installed data can be found.
    env.insert("XDG_DATA_DIRS", "/nonexistent-quarvel-data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    p.setProcessEnvironment(env);
    p.start(exe, {});
    ASSERT_TRUE(p.waitForStarted());
    QString err;
    // Reads stderr in 200 ms waits, at most 100 times (about 20 seconds), until a full line has
    // arrived.
    for (int i = 0; i < 100 && !err.contains('\n'); ++i) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    EXPECT_TRUE(err.contains("cannot find its data folder")) << err.toStdString();
    // The message must list the temporary folder, since it is the first candidate beside the
    // executable.
    EXPECT_TRUE(err.contains(tmp.path())) << err.toStdString();
    // The process is still running because the box waits for the player. It is killed rather than
    // answered.
    EXPECT_EQ(p.state(), QProcess::Running);  // the message box is up
    p.kill();
    p.waitForFinished();
}

}  // namespace
}  // namespace quarvel

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The MissingData tests need a QApplication for the message box and for QApplication::exec.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
