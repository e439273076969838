// The replay list and watching in the main window: the list shows and manages the folder;
// watching plays the replay on a World of its own and leaves the game and its save file alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "mainwindow.h"
#include "replay/state.h"
#include "replays.h"
#include "shell/frame.h"
#include "shell/savefile.h"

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
    for (const Row& r : {Row{0, "VS", "Chara 5 vs Chara 6", "Right", "4:04"},
                         Row{1, "1P", "Chara 1 vs Chara 7 (CPU)", "Left", "5:36"}}) {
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
    press(Qt::Key_Space);
    EXPECT_TRUE(host.paused());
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

}  // namespace
}  // namespace quarvel::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Matches the window records go to a folder of the test's own.
    const std::string data = ::testing::TempDir() + "replay_window_data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
