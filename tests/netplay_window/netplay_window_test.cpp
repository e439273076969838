// Network VS in the main window: two windows in this process, each with its own game, play one
// session over 127.0.0.1. The session's World is shown and played while the player's own game
// waits untouched, the local key moves the local cursor on the very next tick, menu commands that
// would change the simulation are off, and leaving ends the other side cleanly.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include "common/scratch_files.h"
#include "controls.h"
#include "mainwindow.h"
#include "netplay.h"
#include "replays.h"
#include "replay/state.h"
#include "replay/store.h"
#include "shell/frame.h"
#include "shell/savefile.h"
#include "world.h"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

scratch::Bytes Bytes(const fs::path& p) { return scratch::ReadBytes(p.string()); }

// Port n of this test run: a UDP port the system found free, the same each time it is asked for,
// so parallel runs do not meet.
uint16_t TestPort(int n) {
    static std::map<int, uint16_t> ports;
    uint16_t& port = ports[n];
    while (port == 0) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        socklen_t len = sizeof a;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0) ::close(fd);
    }
    return port;
}

// One player: a game with a save file of its own, in a window.
struct Side {
    explicit Side(const std::string& name) {
        save_dir = FreshDir(name);
        {
            World w;
            w.shell.SaveDir = save_dir.string();
            w.save.HighScores = {900000, 800001, 700002, 600003, 500004};
            WriteSaveFile(w);
        }
        save_before = Bytes(save_dir / "Kez2Data.kez");
        world = std::make_unique<World>();
        world->shell.SaveDir = save_dir.string();
        window = std::make_unique<MainWindow>(*world, audio, std::string(QUARVEL_BINARY_DIR) + "/", 7);
        window->show();
        for (int i = 0; i < 5; ++i) window->Tick();
    }
    NetPlayHost& net() { return window->NetPlay(); }
    World& session() { return net().game()->world(); }
    void Key(int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &up);
    }
    bool Enabled(const char* caption) const {
        QAction* a = window->Action(caption);
        return a && a->isEnabled();
    }

    fs::path save_dir;
    scratch::Bytes save_before;
    std::unique_ptr<World> world;
    NullAudioHost audio;
    std::unique_ptr<MainWindow> window;
};

// Runs the windows' frame ticks (as their timers would) until `done`, or false after `seconds`.
bool TickUntil(const std::vector<Side*>& sides, const std::function<bool()>& done, double seconds) {
    const auto give_up = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        if (Clock::now() > give_up) return false;
        for (Side* s : sides) s->window->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return true;
}

// Only the event loop: the windows' own timers and the network's, as in the real game.
bool RunEventsUntil(const std::function<bool()>& done, double seconds) {
    const auto give_up = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        if (Clock::now() > give_up) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Host in a, join from b, until both play.
void Connect(Side& a, Side& b, uint16_t port, bool lockstep = false) {
    std::string error;
    ASSERT_TRUE(a.net().Host(port, lockstep, error)) << error;
    ASSERT_TRUE(b.net().Join("127.0.0.1", port, error)) << error;
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return a.net().playing() && b.net().playing(); }, 10))
        << a.net().Status() << " / " << b.net().Status();
}

// To the character select; there the guest's key of the left-hand set moves its own (right)
// cursor on the tick its input delay says, and not before: the very next tick when the delay is
// 0. slot0: where the cursor was.
void GuestKeyMovesItsCursor(Side& a, Side& b, uint8_t& slot0) {
    // To the character select, where the cursors move.
    ASSERT_TRUE(TickUntil(
        {&a, &b},
        [&] {
            return a.session().shell.Scene == SceneCharaSelect && b.session().shell.Scene == SceneCharaSelect &&
                   b.net().game()->session().tick() > 20;
        },
        10));
    net::NetGame& g = *b.net().game();
    const uint32_t t0 = g.session().tick();
    slot0 = b.session().front.SelectSlot[1];
    ASSERT_GT(slot0, 0);
    b.Key(Qt::Key_F);  // player 1's Left
    const uint32_t at = t0 + 1 + g.input_delay();
    while (g.session().tick() < at) {
        const uint32_t before = g.session().tick();
        if (before > t0) {
            EXPECT_EQ(b.session().front.SelectSlot[1], slot0) << "not before its tick";
        }
        // A frame tick runs one session tick at most; a stalled one is tried again next time.
        ASSERT_TRUE(TickUntil(
            {&a, &b}, [&] { return g.session().tick() > before; }, 5));
    }
    EXPECT_EQ(b.session().front.SelectSlot[1], slot0 - 1) << "input delay " << int(g.input_delay());
}

TEST(NetPlayWindow, PlaysTheSessionAndGivesTheOwnGameBack) {
    Side a("netwin_a"), b("netwin_b");
    const uint64_t own_a = SimHash(*a.world), own_b = SimHash(*b.world);
    Connect(a, b, TestPort(0));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(b.net().game()->local_side(), 1) << "the guest plays the right side";
    EXPECT_TRUE(b.window->windowTitle().startsWith("Quarvel2 - Network VS - Connected: "))
        << b.window->windowTitle().toStdString();

    // Menu commands that would change the simulation are off; the local ones stay.
    for (const char* caption : {"Title", "1P Mode", "VS Mode", "Plactice", "Record", "Replays...", "Network VS...",
                                "Rule", "Controls...", "About Quarvel2...", "Difficulty"})
        EXPECT_FALSE(b.Enabled(caption)) << caption;
    for (const char* caption : {"Leave Network VS", "SE ON", "Small", "Large", "Full Screen", "Exit", "Volume...",
                                "How to Play"})
        EXPECT_TRUE(b.Enabled(caption)) << caption;

    uint8_t slot0 = 0;
    GuestKeyMovesItsCursor(a, b, slot0);
    ASSERT_FALSE(HasFatalFailure());
    net::NetGame& g = *b.net().game();
    // The host sees it too, once the guest's pad has arrived.
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return a.session().front.SelectSlot[1] == slot0 - 1; }, 5));

    // A gamepad's press plays the local side as well, whichever player the pad is assigned to.
    const uint32_t t1 = g.session().tick();
    b.window->Input().PadBit(0, PadRight, true);
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return g.session().tick() >= t1 + 1 + g.input_delay(); }, 5));
    EXPECT_EQ(b.session().front.SelectSlot[1], slot0);
    EXPECT_EQ(b.window->Latch().pad[0], 0) << "taken by the tick that ran";
    // The pause key would hold one side only: it does nothing here.
    b.Key(Qt::Key_P);
    EXPECT_FALSE(b.window->Paused());

    // The sound switches are each player's own.
    const bool se = b.world->shell.menu.SeOnChecked;
    b.window->Action("SE ON")->trigger();
    EXPECT_EQ(b.session().shell.menu.SeOnChecked, !se);
    EXPECT_EQ(b.world->shell.menu.SeOnChecked, !se) << "kept as the player's choice";
    EXPECT_EQ(a.session().shell.menu.SeOnChecked, se);

    // The own games did not move.
    EXPECT_EQ(SimHash(*a.world), own_a);
    EXPECT_EQ(SimHash(*b.world), own_b);

    // The host leaves; the guest hears of it at once.
    const auto records_before = replay::List(replay::ReplaysDir()).size();
    a.window->Action("Leave Network VS")->trigger();
    EXPECT_FALSE(a.net().busy());
    EXPECT_TRUE(a.Enabled("1P Mode"));
    EXPECT_FALSE(a.Enabled("Leave Network VS"));
    const auto left_at = Clock::now();
    ASSERT_TRUE(TickUntil(
        {&b}, [&] { return !b.net().busy(); }, 8));
    EXPECT_LT(Clock::now() - left_at, std::chrono::seconds(6));
    EXPECT_EQ(b.net().last_end(), "the opponent left");
    ASSERT_NE(b.net().end_box(), nullptr);
    EXPECT_EQ(b.net().end_box()->text(), "The opponent left.");
    b.net().end_box()->close();
    for (Side* s : {&a, &b}) {
        EXPECT_TRUE(s->Enabled("1P Mode"));
        EXPECT_TRUE(s->Enabled("Network VS..."));
        EXPECT_EQ(&s->net().Current(), s->world.get());
        EXPECT_EQ(s->world->shell.Scene, SceneReset) << "on the way to the title";
        EXPECT_EQ(s->world->shell.GameMode, ModeNone);
        EXPECT_EQ(s->world->save.HighScores[0], 900000);
        EXPECT_EQ(s->window->windowTitle(), "Quarvel2");
    }
    // Each side's record of the set is in the replays (stored away from the frame tick), and replays.
    for (Side* s : {&a, &b}) s->window->Replays().FlushRecordings();
    const auto records = replay::List(replay::ReplaysDir());
    ASSERT_EQ(records.size(), records_before + 2);
    for (size_t i = 0; i < 2; ++i) {
        replay::Replay r;
        std::string error;
        ASSERT_TRUE(replay::ReadReplayFile(records[i].path, r, error)) << error;
        EXPECT_EQ(r.header.mode, ModeVs);
        EXPECT_GT(r.header.length, 0u);
        EXPECT_TRUE(replay::Verify(r, QUARVEL_BINARY_DIR "/").ok) << records[i].path;
    }
    a.window->close();
    b.window->close();
    EXPECT_EQ(Bytes(a.save_dir / "Kez2Data.kez"), a.save_before) << "nothing of the set is saved";
    EXPECT_EQ(Bytes(b.save_dir / "Kez2Data.kez"), b.save_before);
}

TEST(NetPlayWindow, ClosingTheWindowEndsTheOtherSide) {
    Side a("netwin_close_a"), b("netwin_close_b");
    Connect(a, b, TestPort(1));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return b.net().game()->session().tick() > 10; }, 10));
    // A third player calling the host is told the game is taken; the session goes on.
    Side c("netwin_close_c");
    NetPlayDialog* d = c.net().OpenDialog();
    ASSERT_NE(d, nullptr);
    d->join_address->setText(QString("127.0.0.1:%1").arg(TestPort(1)));  // the port field is ignored then
    d->StartJoin();
    ASSERT_TRUE(TickUntil(
        {&a, &b, &c}, [&] { return !c.net().busy(); }, 12))
        << d->Status().toStdString();
    d->Refresh();
    EXPECT_EQ(d->Status().toStdString(),
              "The host at 127.0.0.1:" + std::to_string(TestPort(1)) + " is already playing.");
    EXPECT_TRUE(d->join_button->isEnabled()) << "another try is possible";
    EXPECT_TRUE(a.net().playing() && b.net().playing());
    d->Cancel();

    b.window->close();  // the guest goes
    EXPECT_FALSE(b.net().busy());
    const auto left_at = Clock::now();
    ASSERT_TRUE(TickUntil(
        {&a}, [&] { return !a.net().busy(); }, 8));
    EXPECT_LT(Clock::now() - left_at, std::chrono::seconds(6));
    EXPECT_EQ(a.net().last_end(), "the opponent left");
    EXPECT_EQ(a.world->shell.Scene, SceneReset);
}

TEST(NetPlayWindow, ASilentOpponentIsWaitedForInTheTitleAndTheSetGoesOn) {
    Side a("netwin_silent_a"), b("netwin_silent_b");
    Connect(a, b, TestPort(6));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return b.net().game()->session().tick() > 10; }, 10));
    auto title = [&] { return b.window->windowTitle().toStdString(); };
    // The host goes quiet (a stopped process, a link down): the guest says so after a second.
    ASSERT_TRUE(TickUntil(
        {&b}, [&] { return title().find("Waiting for the opponent") != std::string::npos; }, 5))
        << title();
    EXPECT_EQ(title().rfind("Quarvel2 - Network VS - ", 0), 0u) << title();
    EXPECT_NE(b.window->KeyHint().indexOf("Waiting for the opponent"), -1) << "the status line too";
    EXPECT_TRUE(b.net().playing()) << "waited for, not given up";
    // Back again: both play on, and the title shows the line again.
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return title().find("Connected: ") != std::string::npos; }, 5))
        << title();
    EXPECT_NE(b.window->KeyHint().indexOf("ms round trip, input delay"), -1) << b.window->KeyHint().toStdString();
    const uint32_t t = b.net().game()->session().tick();
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return b.net().game()->session().tick() > t + 20 && a.net().game()->session().tick() > t + 20; },
        10));
    EXPECT_TRUE(a.net().playing() && b.net().playing());
    b.net().Leave();
    ASSERT_TRUE(TickUntil(
        {&a}, [&] { return !a.net().busy(); }, 8));
    EXPECT_EQ(a.net().last_end(), "the opponent left");
}

TEST(NetPlayWindow, DialogsConnectAndTheWindowTimersKeepThePace) {
    Side a("netwin_pace_a"), b("netwin_pace_b");
    const uint16_t port = TestPort(3);
    NetPlayDialog* da = a.net().OpenDialog();
    ASSERT_NE(da, nullptr);
    da->host_port->setValue(port);
    da->StartHost();
    NetPlayDialog* db = b.net().OpenDialog();
    ASSERT_NE(db, nullptr);
    db->join_address->setText("127.0.0.1");
    db->join_port->setValue(port);
    db->StartJoin();
    ASSERT_TRUE(RunEventsUntil([&] { return a.net().playing() && b.net().playing(); }, 10))
        << da->Status().toStdString() << " / " << db->Status().toStdString();
    ASSERT_TRUE(RunEventsUntil([&] { return !a.net().dialog() && !b.net().dialog(); }, 2)) << "the dialogs close";

    // The window's timer alone runs the session, never faster than a tick every 50 ms (how much
    // slower depends on the machine's load).
    const uint32_t a0 = a.net().game()->session().tick(), b0 = b.net().game()->session().tick();
    const auto start = Clock::now();
    RunEventsUntil([] { return false; }, 1.5);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const uint32_t ran_a = a.net().game()->session().tick() - a0, ran_b = b.net().game()->session().tick() - b0;
    for (uint32_t ran : {ran_a, ran_b}) {
        EXPECT_GE(ran, 3u) << "the event loop alone runs the session; " << ms << " ms";
        EXPECT_LE(ran, uint32_t(ms / 50 + 3)) << ms << " ms";
    }
    a.window->close();
    ASSERT_TRUE(RunEventsUntil([&] { return !b.net().busy(); }, 8));
    EXPECT_EQ(b.net().last_end(), "the opponent left");
}

TEST(NetPlayWindow, GamesThatDifferStopAndKeepTheirRecords) {
    const fs::path replays = replay::ReplaysDir();
    auto count = [&] {
        std::error_code ec;
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(replays, ec)) n += e.path().extension() == ".q2r";
        return n;
    };
    const size_t before = count();
    Side a("netwin_desync_a"), b("netwin_desync_b");
    Connect(a, b, TestPort(4));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return b.net().game()->session().tick() > 5; }, 10));
    b.session().match.Score[1] += 7;  // something only one side has
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return !a.net().busy() && !b.net().busy(); }, 10));
    for (Side* s : {&a, &b}) {
        EXPECT_TRUE(s->net().last_end().find("differ") != std::string::npos) << s->net().last_end();
        EXPECT_EQ(s->world->shell.GameMode, ModeNone) << "back to the title";
    }
    EXPECT_EQ(count(), before + 2) << "both sides' records of the set";
}

TEST(NetPlayWindow, LockstepHoldsTheKeyForItsFixedDelay) {
    Side a("netwin_lockstep_a"), b("netwin_lockstep_b");
    Connect(a, b, TestPort(5), true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(b.net().game()->lockstep()) << "the host's choice";
    EXPECT_EQ(b.net().game()->input_delay(), net::kLockstepDelay);
    uint8_t slot0 = 0;
    GuestKeyMovesItsCursor(a, b, slot0);
    ASSERT_FALSE(HasFatalFailure());
    b.net().Leave();
    ASSERT_TRUE(TickUntil(
        {&a}, [&] { return !a.net().busy(); }, 8));
    EXPECT_EQ(a.net().last_end(), "the opponent left");
}

TEST(NetPlayDialog, HostsWaitsAndCancels) {
    Side a("netwin_dialog");
    const uint16_t port = TestPort(2);
    NetPlayDialog* d = a.net().OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->host_port->value(), net::kDefaultPort);
    EXPECT_EQ(a.net().OpenDialog(), d) << "one dialog at a time";

    struct BadJoin {
        QString address, status;
    };
    for (const BadJoin& bad :
         {BadJoin{"", "Enter the host's name or address."}, BadJoin{"127.0.0.1:", "'' is not a UDP port (1 to 65535)."},
          BadJoin{"127.0.0.1:70000", "'70000' is not a UDP port (1 to 65535)."},
          BadJoin{":7423", "Enter the host's name or address."}}) {
        d->join_address->setText(bad.address);
        d->StartJoin();
        EXPECT_EQ(d->Status(), bad.status) << bad.address.toStdString();
        EXPECT_FALSE(a.net().busy());
    }

    d->host_port->setValue(port);
    d->StartHost();
    EXPECT_TRUE(a.net().busy());
    EXPECT_TRUE(d->Status().startsWith("Waiting for a player on UDP port " + QString::number(port)))
        << d->Status().toStdString();
    EXPECT_FALSE(d->host_button->isEnabled());
    for (int i = 0; i < 5; ++i) a.window->Tick();  // the own game goes on while waiting
    EXPECT_TRUE(a.net().busy());

    // Another game on the same port cannot listen: said in the status line.
    Side other("netwin_dialog_other");
    NetPlayDialog* d2 = other.net().OpenDialog();
    ASSERT_NE(d2, nullptr);
    d2->host_port->setValue(port);
    d2->StartHost();
    if (!other.net().busy()) {
        EXPECT_TRUE(d2->Status().startsWith("Cannot listen on UDP port")) << d2->Status().toStdString();
    }
    d2->Cancel();

    d->Cancel();
    EXPECT_FALSE(a.net().busy());
    QApplication::processEvents();
    EXPECT_EQ(a.net().dialog(), nullptr) << "closed";
    // The port is free again.
    std::string error;
    EXPECT_TRUE(a.net().Host(port, true, error)) << error;
    a.net().Leave();
    EXPECT_FALSE(a.net().busy());
}

// An open menu holds a game of one's own, never a network game, which cannot wait for one side.
// (Last in the file: a menu popped up on the offscreen platform leaves the application active,
// which the tests above do not expect.)
TEST(NetPlayWindow, AnOpenMenuDoesNotHoldTheSession) {
    Side a("netwin_menu_a"), b("netwin_menu_b");
    Connect(a, b, TestPort(2));
    ASSERT_FALSE(HasFatalFailure());
    QMenu* menu = b.window->menuBar()->actions()[0]->menu();
    menu->popup(b.window->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    ASSERT_TRUE(b.window->MenuOpen());
    EXPECT_FALSE(b.window->Paused());
    const uint32_t before = b.net().game()->session().tick();
    ASSERT_TRUE(TickUntil(
        {&a, &b}, [&] { return b.net().game()->session().tick() > before + 5; }, 10))
        << "the session goes on with the menu open";
    menu->hide();
}

}  // namespace
}  // namespace quarvel::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and replays go to folders of this process's own: ctest runs the tests of this
    // file side by side, and one must not count (or clear) another's replays.
    const std::string own = std::to_string(getpid());
    const std::string data = ::testing::TempDir() + "netplay_window_data_" + own;
    std::filesystem::remove_all(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string config = ::testing::TempDir() + "netplay_window_config_" + own;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(config);
    return code;
}
