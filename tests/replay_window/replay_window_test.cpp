// The replay list and watching in the main window: the list shows and manages the folder;
// watching plays the replay on a World of its own and leaves the game and its save file alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "fatal.h"
#include "headless/headless.h"
#include "mainwindow.h"
#include "replay/state.h"
#include "replays.h"
#include "shell/frame.h"
#include "shell/savefile.h"
#include "world.h"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& rel) { return std::string(QUARVEL_SOURCE_DIR) + "/" + rel; }

fs::path FreshDir(const char* name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ReplayList, ShowsAndManagesTheFolder) {
    const fs::path dir = FreshDir("replay_list");
    fs::copy_file(Source("tests/replays/vs_specials.q2r"), dir / "2027-01-02_10-00-00_VS_c5-vs_c6.q2r");
    fs::copy_file(Source("tests/replays/1p_win.q2r"), dir / "2027-01-01_10-00-00_1P_c1-vs_c2.q2r");
    std::ofstream(dir / "2026-01-01_broken.q2r") << "broken";

    ReplayDialog dialog(dir.string(), nullptr);
    ASSERT_EQ(dialog.Rows(), 3);
    struct Row {
        int row;
        QString mode, characters, winner, length;
    };
    // The winner by the character that won.
    for (const Row& r : {Row{0, "VS", "Mimi vs Goo", "Goo", "4:04"},
                         Row{1, "1P", "Phew vs Boma (CPU)", "Phew", "5:36"}}) {
        EXPECT_EQ(dialog.Cell(r.row, 1), r.mode) << r.row;
        EXPECT_EQ(dialog.Cell(r.row, 2), r.characters) << r.row;
        EXPECT_EQ(dialog.Cell(r.row, 4), r.winner) << r.row;
        EXPECT_EQ(dialog.Cell(r.row, 5), r.length) << r.row;
    }
    EXPECT_EQ(dialog.Cell(2, 1), "unreadable");

    dialog.Select(1);
    dialog.ToggleKeep();
    EXPECT_TRUE(replay::IsKept((dir / "2027-01-01_10-00-00_1P_c1-vs_c2.q2r").string()));
    EXPECT_TRUE(dialog.Cell(1, 0).endsWith("(kept)"));
    EXPECT_TRUE(dialog.ExportSelected((dir / "out.q2r").string()));
    EXPECT_TRUE(fs::exists(dir / "out.q2r"));
    fs::remove(dir / "out.q2r");
    dialog.Select(2);
    EXPECT_FALSE(dialog.ExportSelected((dir / "bad-out.q2r").string())) << "a damaged file is not passed on";
    dialog.DeleteSelected();
    EXPECT_EQ(dialog.Rows(), 2);
    EXPECT_FALSE(fs::exists(dir / "2026-01-01_broken.q2r"));
}

TEST(ReplayWatching, LeavesTheGameAndTheSaveFileAlone) {
    const fs::path save_dir = FreshDir("replay_watch_save");
    {
        World w;
        w.shell.SaveDir = save_dir.string();
        w.save.HighScores = {900000, 800001, 700002, 600003, 500004};
        WriteSaveFile(w);
    }
    const auto save_before = Bytes(save_dir / "Kez2Data.kez");
    ASSERT_EQ(save_before.size(), 40u);

    auto world = std::make_unique<World>();
    world->shell.SaveDir = save_dir.string();
    NullAudioHost audio;
    MainWindow window(*world, audio, std::string(QUARVEL_BINARY_DIR) + "/", 3);
    window.show();
    for (int i = 0; i < 30; ++i) window.Tick();
    const uint64_t game_before = SimHash(*world);
    const int32_t best_before = world->save.HighScores[0];

    ReplayHost& host = window.Replays();
    EXPECT_FALSE(host.Watch(Source("tests/replays/missing.q2r"), false));
    ASSERT_TRUE(host.Watch(Source("tests/replays/1p_win.q2r"), false));
    EXPECT_FALSE(window.menuBar()->isEnabled());
    auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&window, &e);
    };
    for (int i = 0; i < 3; ++i) press(Qt::Key_F);
    EXPECT_EQ(host.speed(), 8);
    EXPECT_TRUE(window.windowTitle().startsWith("Quarvel2 - Replay (8x) - Space pause")) << window.windowTitle().toStdString();
    press(Qt::Key_Space);
    EXPECT_TRUE(host.paused());
    EXPECT_TRUE(window.windowTitle().startsWith("Quarvel2 - Replay (paused)")) << window.windowTitle().toStdString();
    const uint64_t paused_at = SimHash(host.Current());
    window.Tick();
    EXPECT_EQ(SimHash(host.Current()), paused_at) << "paused";
    press(Qt::Key_Right);
    window.Tick();
    EXPECT_NE(SimHash(host.Current()), paused_at) << "one step";
    press(Qt::Key_Space);
    for (int i = 0; i < 1000; ++i) window.Tick();  // 8 ticks each: to the end of the replay
    EXPECT_EQ(host.Current().shell.Scene, 5) << "the match result, where the recording ends";
    EXPECT_EQ(host.Current().match.Score[0], 2360);
    EXPECT_TRUE(window.windowTitle().startsWith("Quarvel2 - Replay (end)")) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.windowTitle().contains("Winner: Phew")) << window.windowTitle().toStdString();
    press(Qt::Key_R);
    EXPECT_EQ(host.Current().shell.Scene, 1) << "restarted";

    EXPECT_EQ(Bytes(save_dir / "Kez2Data.kez"), save_before);
    EXPECT_EQ(SimHash(*world), game_before) << "the game did not move while watching";
    press(Qt::Key_Escape);
    EXPECT_FALSE(host.watching());
    EXPECT_TRUE(window.menuBar()->isEnabled());
    EXPECT_EQ(world->save.HighScores[0], best_before);
    window.close();  // writes the save file: the game's own, unchanged
    EXPECT_EQ(Bytes(save_dir / "Kez2Data.kez"), save_before);
}

// A window with a save file and a replay folder of its own (XDG_DATA_HOME is read when the
// window is made).
struct TestWindow {
    explicit TestWindow(const char* name, uint64_t seed = 3)
        : save_dir(FreshDir((std::string(name) + "_save").c_str())),
          data_dir(FreshDir((std::string(name) + "_data").c_str())) {
        {
            World w;  // the game's first save file, as the headless runner's game starts
            w.shell.SaveDir = save_dir.string();
            LoadSaveFile(w);
            WriteSaveFile(w);
        }
        setenv("XDG_DATA_HOME", data_dir.c_str(), 1);
        world->shell.SaveDir = save_dir.string();
        window = std::make_unique<MainWindow>(*world, audio, std::string(QUARVEL_BINARY_DIR) + "/", seed);
        // The game moves only when the test ticks it (each tick sets the timer back to 50 ms, but
        // the tests run no event loop while they tick).
        window->SetTimerInterval(3600000);
        window->show();
        window->activateWindow();
        // The game runs only while the application is active.
        for (int i = 0; i < 200 && QGuiApplication::applicationState() != Qt::ApplicationActive; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~TestWindow() { window->close(); }
    fs::path replay_dir() const { return data_dir / "quarvel2" / "replays"; }
    std::vector<fs::path> Replays() const {
        window->Replays().FlushRecordings();  // they are written away from the frame tick
        std::vector<fs::path> out;
        if (fs::exists(replay_dir()))
            for (const auto& e : fs::directory_iterator(replay_dir())) out.push_back(e.path());
        return out;
    }
    void Key(int key, QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent e(type, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &e);
    }
    fs::path save_dir, data_dir;
    std::unique_ptr<World> world = std::make_unique<World>();
    NullAudioHost audio;
    std::unique_ptr<MainWindow> window;
};

// Plays the events of a headless script up to tick `last` on the keyboard and menu of the real
// window.
void PlayEvents(TestWindow& t, const std::string& script, uint32_t last) {
    std::string error;
    const auto events = headless::LoadEvents(Source(script), error);
    ASSERT_TRUE(events) << error;
    const std::map<std::string, int> keys = {{"Control", Qt::Key_Control}, {"Shift", Qt::Key_Shift},
                                             {"T", Qt::Key_T}, {"V", Qt::Key_V}, {"F", Qt::Key_F},
                                             {"H", Qt::Key_H}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
                                             {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}};
    size_t next = 0;
    for (uint32_t tick = 1; tick <= last; ++tick) {
        std::vector<int> pressed;
        for (; next < events->size() && (*events)[next].tick == tick; ++next) {
            const headless::Event& e = (*events)[next];
            if (e.action == "key") {
                ASSERT_TRUE(keys.count(e.args[0])) << e.args[0];
                t.Key(keys.at(e.args[0]));
                pressed.push_back(keys.at(e.args[0]));
            } else {
                ASSERT_EQ(e.action, "menu");
                QAction* a = t.window->Action(QString::fromStdString(e.args[0]));
                ASSERT_TRUE(a && a->isEnabled()) << e.args[0];
                a->trigger();
            }
        }
        t.window->Tick();
        for (int k : pressed) t.Key(k, QEvent::KeyRelease);
    }
    // Every event of the script up to that tick was applied.
    if (!events->empty() && last >= events->back().tick) {
        ASSERT_EQ(next, events->size());
    }
}

// The practice run of the golden replay, played on the keyboard and menu of the real window:
// the window records it into the replay folder, the file verifies, and it is the same game
// the headless runner recorded.
TEST(ReplayRecording, AMatchPlayedInTheWindowIsRecordedAndVerifies) {
    TestWindow t("replay_record", 9);  // the seed of tests/replays/practice.q2r
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    std::string error;
    PlayEvents(t, "tests/replays/scripts/practice.events", 3300);
    if (::testing::Test::HasFatalFailure()) return;

    const auto files = t.Replays();
    ASSERT_EQ(files.size(), 1u) << "one match played, one replay";
    const std::string name = files[0].filename().string();
    EXPECT_NE(name.find("Practice"), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".q2r") << name;
    replay::Replay r;
    ASSERT_TRUE(replay::ReadReplayFile(files[0].string(), r, error)) << error;
    EXPECT_EQ(r.header.mode, ModePractice);
    EXPECT_EQ(r.header.winner, replay::WinnerAbandoned);
    const replay::VerifyResult v = replay::Verify(r, std::string(QUARVEL_BINARY_DIR) + "/");
    EXPECT_TRUE(v.ok) << v.message;
    replay::Replay golden;
    ASSERT_TRUE(replay::ReadReplayFile(Source("tests/replays/practice.q2r"), golden, error)) << error;
    EXPECT_EQ(r.header.length, golden.header.length);
    EXPECT_EQ(r.header.final_hash, golden.header.final_hash) << "the window plays the game the headless runner plays";

    // Watching it to its end changes neither the save file nor the replay folder.
    const auto save_before = Bytes(t.save_dir / "Kez2Data.kez");
    const auto replay_before = Bytes(files[0]);
    ASSERT_TRUE(t.window->Replays().Watch(files[0].string(), false));
    for (int i = 0; i < 500; ++i) t.window->Tick();
    t.Key(Qt::Key_F);
    t.Key(Qt::Key_F);
    t.Key(Qt::Key_F);
    for (int i = 0; i < 500 && SimHash(t.window->Replays().Current()) != r.header.final_hash; ++i) t.window->Tick();
    EXPECT_EQ(SimHash(t.window->Replays().Current()), r.header.final_hash) << "watched to its end";
    t.Key(Qt::Key_Escape);
    EXPECT_FALSE(t.window->Replays().watching());
    for (int i = 0; i < 100; ++i) t.window->Tick();
    EXPECT_EQ(t.Replays(), files) << "watching records nothing";
    EXPECT_EQ(Bytes(files[0]), replay_before);
    EXPECT_EQ(Bytes(t.save_dir / "Kez2Data.kez"), save_before);
}

// Recordings are written away from the frame tick; what was handed over before the window goes
// is all in the folder when it has gone.
TEST(ReplayRecording, EveryRecordingHandedOverIsWrittenBeforeTheWindowGoes) {
    const fs::path dir = FreshDir("replay_storer");
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(Source("tests/replays/practice.q2r"), r, error)) << error;
    {
        ReplayStorer storer;
        for (int i = 0; i < 3; ++i) {
            replay::Replay copy = r;
            copy.header.date += 60 * i;
            storer.Add(dir.string(), std::move(copy));
        }
    }
    EXPECT_EQ(replay::List(dir.string()).size(), 3u);
}

// Closing the window in the middle of a match keeps the match so far, marked abandoned, as
// leaving it through a menu does; and it still replays to where it was left.
TEST(ReplayRecording, ClosingTheWindowMidMatchKeepsItAbandoned) {
    TestWindow t("replay_close", 9);
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    PlayEvents(t, "tests/replays/scripts/practice.events", 1500);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(t.world->shell.Scene, SceneMatch) << "the script is in its match by now";
    EXPECT_TRUE(t.Replays().empty()) << "nothing stored while the match runs";
    const uint64_t left_at = SimHash(*t.world);
    t.window->close();
    const auto files = t.Replays();
    ASSERT_EQ(files.size(), 1u) << "the match is kept";
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(files[0].string(), r, error)) << error;
    EXPECT_EQ(r.header.winner, replay::WinnerAbandoned);
    EXPECT_EQ(r.header.final_hash, left_at);
    const replay::VerifyResult v = replay::Verify(r, std::string(QUARVEL_BINARY_DIR) + "/");
    EXPECT_TRUE(v.ok) << v.message;
}

// Closes every message box that shows up while it lives, keeping their texts.
class BoxCloser {
public:
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    texts.push_back(box->text());
                    box->done(QMessageBox::Ok);
                }
        });
        timer_.start(10);
    }
    std::vector<QString> texts;

private:
    QTimer timer_;
};

std::vector<uint8_t> Encoded(const std::function<void(replay::Replay&)>& change) {
    replay::Replay r;
    std::string error;
    EXPECT_TRUE(replay::ReadReplayFile(Source("tests/replays/demo.q2r"), r, error)) << error;
    change(r);
    return replay::Encode(r);
}

struct BadFile {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;  // part of the one-line error
};

std::vector<BadFile> BadFiles() {
    std::vector<uint8_t> golden;
    {
        const auto b = Bytes(Source("tests/replays/demo.q2r"));
        golden.assign(b.begin(), b.end());
    }
    std::vector<uint8_t> flipped = golden;
    flipped[flipped.size() / 2] ^= 0x5a;
    std::vector<uint8_t> format = golden;
    format[4] = uint8_t(replay::kFormatVersion + 1);  // the format version follows the magic
    return {
        {"empty", {}, "empty"},
        {"truncated", {golden.begin(), golden.begin() + long(golden.size() / 2)}, "cut short"},
        {"corrupted", flipped, "damaged"},
        {"another format version", format, "format version"},
        {"other rules", Encoded([](replay::Replay& r) { r.header.rules_version = kRulesVersion + 1; }), "rules version"},
        {"not a replay", {'P', 'K', 3, 4, 0, 0, 0, 0}, "not a Quarvel2 replay"},
    };
}

TEST(ReplayWatching, ABadFileIsAMessageBoxAndTheGameGoesOn) {
    TestWindow t("replay_bad_file");
    for (int i = 0; i < 30; ++i) t.window->Tick();
    t.window->SetTimerInterval(3600000);  // the message boxes run an event loop
    const auto save_before = Bytes(t.save_dir / "Kez2Data.kez");
    const fs::path dir = FreshDir("replay_bad_files");
    ReplayHost& host = t.window->Replays();
    for (const BadFile& b : BadFiles()) {
        SCOPED_TRACE(b.what);
        const fs::path file = dir / "bad.q2r";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.bytes.data()), std::streamsize(b.bytes.size()));
        const uint64_t game_before = SimHash(*t.world);
        BoxCloser boxes;
        EXPECT_FALSE(host.Watch(file.string(), true));
        ASSERT_EQ(boxes.texts.size(), 1u) << "one message box";
        const QString text = boxes.texts[0];
        EXPECT_TRUE(text.contains(b.says)) << text.toStdString();
        EXPECT_FALSE(text.contains('\n')) << "one line: " << text.toStdString();
        EXPECT_FALSE(host.watching());
        EXPECT_EQ(&host.Current(), t.world.get());
        EXPECT_TRUE(t.window->menuBar()->isEnabled());
        EXPECT_EQ(t.window->windowTitle(), "Quarvel2");
        EXPECT_EQ(SimHash(*t.world), game_before) << "the game is untouched";
    }
    const uint64_t before = SimHash(*t.world);
    t.window->Tick();
    EXPECT_NE(SimHash(*t.world), before) << "and goes on";
    EXPECT_EQ(Bytes(t.save_dir / "Kez2Data.kez"), save_before);
}

// quarvel2 --replay BADFILE: one line on stderr and a message box instead of the game (closing
// it ends the run with exit code 2).
TEST(ReplayCommandLine, ABadFileIsOneLineAndAMessageBox) {
    const fs::path dir = FreshDir("replay_cli_bad");
    const fs::path file = dir / "bad.q2r";
    std::ofstream(file) << "broken";
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_DATA_HOME", QString::fromStdString((dir / "data").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
    p.setProcessEnvironment(env);
    p.start(QString(QUARVEL_BINARY_DIR) + "/quarvel2", {"--replay", QString::fromStdString(file.string())});
    ASSERT_TRUE(p.waitForStarted());
    QString err;
    for (int i = 0; i < 100 && !err.contains('\n'); ++i) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    EXPECT_EQ(err.section('\n', 0, 0).toStdString(), "quarvel2: " + file.string() + ": not a Quarvel2 replay file");
    EXPECT_EQ(p.state(), QProcess::Running) << "the message box is up";
    p.kill();
    p.waitForFinished();

    // The box itself: the reader's line, and closing it ends the run with 2.
    QMessageBox* box = ShowFatalError(nullptr, BadReplayText("x.q2r: the replay file is empty"), 2);
    EXPECT_TRUE(box->text().contains("x.q2r: the replay file is empty"));
    QTimer::singleShot(0, box, [box] { box->accept(); });
    EXPECT_EQ(QApplication::exec(), 2);
}

}  // namespace
}  // namespace quarvel::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Matches the window records go to a folder of this process's own (ctest runs the tests of
    // this file side by side).
    const std::string data = ::testing::TempDir() + "replay_window_data_" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    std::filesystem::remove_all(data);
    return code;
}
