// The online lobby in the game window against a real quarvel2-server on 127.0.0.1, several windows
// in this process, each with its own game, save file and identity file: players join and see each
// other, challenge (declined, then accepted), quick-match (time waited, cancel), pick their
// characters without seeing the other's pick first, watch, leave; the player's own sets and a
// replay downloaded into the local replays; the errors a player meets as short message boxes; a
// server that goes away sends the window back to the title, also in the middle of a set; a whole
// set played in two windows and watched in a third. No save file changes, and no secret is shown
// or logged. And `quarvel2 --online HOST:PORT --name NAME` as a real program.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "common/child_process.h"
#include "common/scratch_files.h"
#include "common/server_process.h"
#include "mainwindow.h"
#include "net/lobby_client.h"
#include "net/online_game.h"
#include "online.h"
#include "replays.h"
#include "replay/replay.h"
#include "replay/store.h"
#include "shell/frame.h"
#include "shell/savefile.h"
#include "world.h"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;
using namespace lobby;
using Clock = std::chrono::steady_clock;
using scratch::TempDir;
using test::ServerProcess;

constexpr double kDeadline = 30;  // seconds; only ends a test that hangs

// The event loop only: the windows' timers and the lobby's network timer, as in the real game.
bool RunEventsUntil(const std::function<bool()>& done, double seconds = kDeadline) {
    const auto give_up = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        if (Clock::now() > give_up) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lets the network run a while, where a test checks that something does not come.
void RunEventsFor(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    RunEventsUntil([&] { return Clock::now() >= until; });
}

fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Hex(const Secret& s) {
    std::string out;
    for (uint8_t b : s) out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
    return out;
}

QStringList Row(const QTableWidget* t, int row) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c) cells << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return cells;
}

// The row whose first cell is `first`, or an empty list.
QStringList RowOf(const QTableWidget* t, const QString& first) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0) && t->item(r, 0)->text() == first) return Row(t, r);
    return {};
}

// Every text this process's widgets show or hold.
QStringList WidgetTexts() {
    QStringList texts;
    for (QWidget* w : QApplication::allWidgets()) {
        texts << w->windowTitle() << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) texts << e->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (auto* m = qobject_cast<QMessageBox*>(w)) texts << m->text() << m->informativeText() << m->detailedText();
        if (auto* t = qobject_cast<QTableWidget*>(w))
            for (int r = 0; r < t->rowCount(); ++r) texts << Row(t, r);
    }
    return texts;
}

// One player: a game with a save file of its own and an identity file of its own, in a window.
struct Side {
    explicit Side(const std::string& who) {
        dir = FreshDir("online_" + who);
        {
            World w;
            w.shell.SaveDir = dir.string();
            w.save.HighScores = {900000, 800001, 700002, 600003, 500004};
            WriteSaveFile(w);
        }
        save_before = scratch::ReadBytes((dir / "Kez2Data.kez").string());
        world = std::make_unique<World>();
        world->shell.SaveDir = dir.string();
        window = std::make_unique<MainWindow>(*world, audio, std::string(QUARVEL_BINARY_DIR) + "/", 7);
        online().settings() = OnlineSettings(QString::fromStdString((dir / "online.conf").string()));
        window->show();
        for (int i = 0; i < 5; ++i) window->Tick();
    }
    OnlineHost& online() { return window->Online(); }
    OnlineDialog* lobby() { return online().dialog(); }
    ChooseDialog* choose() { return online().choose_dialog(); }
    QMessageBox* box() { return online().message_box(); }

    // "Game > Online...", the server and the name typed in, "Connect".
    void Open(uint16_t port, const std::string& who) {
        window->Action("Online...")->trigger();
        ASSERT_NE(lobby(), nullptr);
        lobby()->server->setText(QString("127.0.0.1:%1").arg(port));
        lobby()->name->setText(QString::fromStdString(who));
        lobby()->connect_button->click();
    }
    void Join(uint16_t port, const std::string& who) {
        ASSERT_NO_FATAL_FAILURE(Open(port, who));
        ASSERT_TRUE(RunEventsUntil([&] { return online().signed_in() || !online().busy(); }));
        ASSERT_TRUE(online().signed_in()) << online().note();
    }
    bool Sees(const std::string& name, Status status) {
        const PlayerEntry* p = online().lists().Player(name);
        return p && p->status == status;
    }
    // The window closed as the player closes it; true when the save file is as it was.
    bool CloseAndKeptTheSave() {
        window->close();
        return scratch::ReadBytes((dir / "Kez2Data.kez").string()) == save_before;
    }

    fs::path dir;
    scratch::Bytes save_before;
    std::unique_ptr<World> world;
    NullAudioHost audio;
    std::unique_ptr<MainWindow> window;
};

// What this process writes on stderr while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { Text(); }
    std::string Text() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
        return test::ReadTextFile(path_);
    }

private:
    std::string path_;
    int saved_ = -1;
};

TEST(OnlineWindow, PlayersMeetChallengePickTheirCharactersAndAreWatched) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "meet");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    StderrCapture err(dir.dir() + "stderr.txt");
    Side a("meet_a"), b("meet_b"), c("meet_c");
    ASSERT_NO_FATAL_FAILURE(a.Join(server.port, "Alice"));
    ASSERT_NO_FATAL_FAILURE(b.Join(server.port, "Bob"));
    ASSERT_NO_FATAL_FAILURE(c.Join(server.port, "Carol"));
    for (Side* s : {&a, &b, &c})
        ASSERT_TRUE(RunEventsUntil([&] {
            return s->Sees("Alice", Status::Idle) && s->Sees("Bob", Status::Idle) && s->Sees("Carol", Status::Idle);
        }));
    EXPECT_EQ(RowOf(a.lobby()->players, "Bob"), QStringList({"Bob", "1500?", "idle"}));
    EXPECT_EQ(a.lobby()->status->text(), QString("Signed in to 127.0.0.1:%1 as Alice, rating 1500? (0 sets).").arg(server.port));
    EXPECT_FALSE(a.lobby()->connect_button->isEnabled());
    EXPECT_FALSE(a.lobby()->name->isEnabled());
    EXPECT_FALSE(a.lobby()->offer->isVisible());

    // A challenge, declined.
    EXPECT_FALSE(a.lobby()->challenge->isEnabled()) << "nobody selected";
    ASSERT_TRUE(a.lobby()->SelectPlayer("Alice"));
    EXPECT_FALSE(a.lobby()->challenge->isEnabled()) << "not oneself";
    ASSERT_TRUE(a.lobby()->SelectPlayer("bob"));
    ASSERT_TRUE(a.lobby()->challenge->isEnabled());
    a.lobby()->challenge->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !b.online().offers().empty() && a.online().challenge_out(); }));
    EXPECT_TRUE(b.lobby()->offer->isVisible());
    EXPECT_EQ(b.lobby()->offer_text->text(), "Alice (1500?) challenges you.");
    EXPECT_EQ(a.lobby()->challenge->text(), "Cancel Challenge");
    EXPECT_EQ(a.lobby()->activity->text(), "Challenging Bob...");
    EXPECT_FALSE(a.lobby()->quick_match->isEnabled());
    b.lobby()->decline->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !a.online().challenge_out(); }));
    EXPECT_EQ(a.lobby()->note->text(), "Bob declined your challenge.");
    EXPECT_FALSE(b.lobby()->offer->isVisible());

    // Again, accepted: both pick, each on their own.
    ASSERT_TRUE(a.lobby()->SelectPlayer("Bob"));
    a.lobby()->challenge->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !b.online().offers().empty(); }));
    b.lobby()->accept->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.choose() && b.choose(); }));
    for (Side* s : {&a, &b}) {
        EXPECT_EQ(s->choose()->heading->text(), "Alice (1500?)  vs  Bob (1500?)");
        EXPECT_TRUE(s->choose()->isVisible());
        for (QToolButton* p : s->choose()->portraits) {
            EXPECT_TRUE(p->isEnabled());
            EXPECT_FALSE(p->icon().isNull());
        }
    }
    EXPECT_EQ(a.online().match()->side, 0) << "the challenger plays the left side";
    EXPECT_EQ(b.online().match()->side, 1);
    ASSERT_TRUE(RunEventsUntil([&] { return c.online().lists().sets.size() == 1 && c.Sees("Alice", Status::Playing); }));
    const uint64_t set = c.online().lists().sets.begin()->first;
    EXPECT_EQ(RowOf(c.lobby()->sets, "Alice"), QStringList({"Alice", "Bob", "choosing"}));

    a.choose()->portraits[3]->click();
    EXPECT_EQ(a.online().my_choice(), 3);
    EXPECT_TRUE(a.choose()->portraits[3]->isChecked());
    EXPECT_FALSE(a.choose()->portraits[5]->isEnabled()) << "picked once";
    a.choose()->portraits[3]->click();
    EXPECT_TRUE(a.choose()->portraits[3]->isChecked()) << "picked once";
    EXPECT_TRUE(a.choose()->status->text().startsWith("You picked Acha. Waiting for Bob to pick"))
        << a.choose()->status->text().toStdString();
    RunEventsFor(600);  // longer than the server gathers lobby changes
    EXPECT_FALSE(b.online().start()) << "nothing tells Bob Alice's pick before his own";
    EXPECT_FALSE(b.choose()->status->text().contains("Acha"));
    EXPECT_EQ(RowOf(c.lobby()->sets, "Alice"), QStringList({"Alice", "Bob", "choosing"}));

    b.choose()->portraits[5]->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.online().start() && b.online().start(); }));
    for (Side* s : {&a, &b}) {
        EXPECT_EQ(s->online().start()->chara, (std::array<uint8_t, 2>{3, 5}));
        EXPECT_TRUE(s->choose()->status->text().startsWith("Alice plays Acha, Bob plays Goo."))
            << s->choose()->status->text().toStdString();
        EXPECT_FALSE(s->choose()->picks->pixmap().isNull());
        EXPECT_FALSE(s->choose()->portraits[0]->isVisible());
    }
    ASSERT_TRUE(RunEventsUntil([&] { return RowOf(c.lobby()->sets, "Alice").value(2) == "Acha vs Goo"; }));

    // Carol watches.
    EXPECT_FALSE(c.lobby()->watch->isEnabled()) << "no set selected";
    ASSERT_TRUE(c.lobby()->SelectSet(set));
    c.lobby()->watch->click();
    ASSERT_TRUE(RunEventsUntil([&] { return c.online().watching() == set; }));
    EXPECT_EQ(c.lobby()->activity->text(), "Watching Alice vs Bob.");
    EXPECT_EQ(c.lobby()->watch->text(), "Stop Watching");

    // Alice leaves the set once both have picked: a forfeit, for all three to see.
    a.online().LeaveSet();
    ASSERT_TRUE(RunEventsUntil([&] {
        return !a.online().match() && !b.online().match() && c.online().watching() == 0 && !a.choose() && !b.choose();
    }));
    const std::string off = "Bob won: Alice forfeited. Alice 1500 -> 1338?, Bob 1500 -> 1662?";
    for (Side* s : {&a, &b}) {
        ASSERT_NE(s->box(), nullptr);
        EXPECT_EQ(s->box()->text().toStdString(), off);
    }
    EXPECT_EQ(a.online().rating().rating, 1338);
    EXPECT_EQ(b.online().rating().rating, 1662);
    EXPECT_EQ(c.lobby()->note->text().toStdString(), off);
    EXPECT_EQ(c.lobby()->watch->text(), "Watch");
    for (Side* s : {&a, &b, &c})
        ASSERT_TRUE(RunEventsUntil([&] {
            return s->Sees("Alice", Status::Idle) && s->Sees("Bob", Status::Idle) && s->Sees("Carol", Status::Idle) &&
                   s->online().lists().sets.empty();
        }));

    // The secrets are in the players' own identity files, and nowhere else.
    const std::string server_text = "127.0.0.1:" + std::to_string(server.port);
    for (Side* s : {&a, &b, &c}) {
        const auto secret = s->online().settings().SecretOf(server_text, s->online().name());
        ASSERT_TRUE(secret) << s->online().name();
        struct stat st {};
        ASSERT_EQ(::stat((s->dir / "online.conf").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const QString hex = QString::fromStdString(Hex(*secret));
        for (const QString& text : WidgetTexts()) EXPECT_FALSE(text.contains(hex, Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_EQ(err.Text().find(Hex(*secret)), std::string::npos);
        EXPECT_EQ(server.log().find(Hex(*secret)), std::string::npos);
    }

    // Leave: the lobby closes and the others see the player go.
    a.lobby()->leave->click();
    EXPECT_FALSE(a.online().busy());
    ASSERT_TRUE(RunEventsUntil([&] { return a.lobby() == nullptr && c.online().lists().Player("Alice") == nullptr; }));
    for (Side* s : {&a, &b, &c}) EXPECT_TRUE(s->CloseAndKeptTheSave()) << "nothing online touches the save file";
}

// A whole set in the windows: Alice challenges, Bob accepts, both pick; the set runs in both
// windows (the set's World shown, the title naming the opponent with the round trip and the input
// delay) while Alice's keys press her pad down every tick, Bob's none; Carol watches it in hers.
// All three end on the same tick and state, both players see the same result with both rating
// changes, and all are back in the lobby. The windows are ticked as fast as they go (a tick of
// 2 ms for the set's time sync), so that a set of thousands of ticks takes seconds.
TEST(OnlineWindow, ASetPlayedInTwoWindowsAndWatchedInAThirdEndsTheSameInAll) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "play");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    Side a("play_a"), b("play_b"), c("play_c");
    for (Side* s : {&a, &b}) s->online().tick_ms = 2;
    ASSERT_NO_FATAL_FAILURE(a.Join(server.port, "Alice"));
    ASSERT_NO_FATAL_FAILURE(b.Join(server.port, "Bob"));
    ASSERT_NO_FATAL_FAILURE(c.Join(server.port, "Carol"));
    ASSERT_TRUE(RunEventsUntil([&] { return a.Sees("Bob", Status::Idle) && c.Sees("Alice", Status::Idle); }));
    ASSERT_TRUE(a.online().Challenge("Bob"));
    ASSERT_TRUE(RunEventsUntil([&] { return !b.online().offers().empty(); }));
    b.lobby()->accept->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.choose() && b.choose(); }));
    a.choose()->portraits[0]->click();
    b.choose()->portraits[3]->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.online().playing() && b.online().playing(); }));
    EXPECT_FALSE(a.lobby()->isVisible()) << "the set is shown, the lobby waits";
    EXPECT_EQ(&a.online().Current(), &a.online().set_game()->world());
    EXPECT_TRUE(a.window->Action("Leave Online Set")->isEnabled());
    EXPECT_FALSE(a.window->Action("VS Mode")->isEnabled());

    ASSERT_TRUE(RunEventsUntil([&] { return c.online().lists().sets.size() == 1; }));
    ASSERT_TRUE(c.lobby()->SelectSet(c.online().lists().sets.begin()->first));
    c.lobby()->watch->click();

    const auto give_up = Clock::now() + std::chrono::seconds(240);
    bool titled = false;
    while ((a.online().showing() || b.online().showing() || c.online().showing() || c.online().watching()) &&
           Clock::now() < give_up) {
        if (a.online().playing()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, "v");
            QApplication::sendEvent(a.window.get(), &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_V, Qt::NoModifier, "v");
            QApplication::sendEvent(a.window.get(), &up);
        }
        for (Side* s : {&a, &b, &c}) s->window->Tick();
        if (!titled && a.online().playing() && a.window->windowTitle().contains("round trip")) {
            titled = true;
            EXPECT_TRUE(a.window->windowTitle().startsWith("Quarvel2 - Online - Playing Bob: "))
                << a.window->windowTitle().toStdString();
            EXPECT_TRUE(b.window->windowTitle().contains("Alice")) << b.window->windowTitle().toStdString();
            EXPECT_TRUE(a.window->findChild<QLabel*>("KeyHint")->text().contains("input delay"));
        }
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    ASSERT_FALSE(a.online().showing() || b.online().showing() || c.online().showing()) << "the set did not end";
    EXPECT_TRUE(titled);
    ASSERT_TRUE(RunEventsUntil([&] { return a.box() && b.box() && !a.online().match() && !b.online().match(); }));

    // The same result and rating changes for both, and for the watcher.
    const QString result = a.box()->text();
    EXPECT_EQ(b.box()->text(), result);
    const bool alice_won = result.startsWith("Alice won");
    EXPECT_TRUE(alice_won || result.startsWith("Bob won")) << result.toStdString();
    EXPECT_TRUE(result.contains(QRegularExpression("Alice 1500 -> \\d+\\?, Bob 1500 -> \\d+\\?"))) << result.toStdString();
    EXPECT_EQ(c.lobby()->note->text(), result);
    EXPECT_EQ(a.online().rating().rating > 1500, alice_won);
    EXPECT_EQ(b.online().rating().rating > 1500, !alice_won);
    // The same end everywhere.
    EXPECT_GT(a.online().last_ticks(), 0u);
    EXPECT_NE(a.online().last_hash(), 0u);
    for (Side* s : {&b, &c}) {
        EXPECT_EQ(s->online().last_ticks(), a.online().last_ticks());
        EXPECT_EQ(s->online().last_hash(), a.online().last_hash());
    }
    // Back in the lobby, the own game at the title.
    for (Side* s : {&a, &b, &c}) {
        ASSERT_NE(s->lobby(), nullptr);
        EXPECT_TRUE(s->lobby()->isVisible());
        EXPECT_EQ(s->window->windowTitle(), "Quarvel2");
        EXPECT_FALSE(s->window->Action("Leave Online Set")->isEnabled());
        EXPECT_EQ(&s->online().Current(), s->world.get());
    }
    for (Side* s : {&a, &b, &c}) EXPECT_TRUE(s->CloseAndKeptTheSave()) << "nothing online touches the save file";
}

// The server killed in the middle of a set: the message, and the own game at the title.
TEST(OnlineWindow, AServerKilledDuringASetShowsTheMessageAndTheTitle) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "killed");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    Side a("killed_a"), b("killed_b");
    for (Side* s : {&a, &b}) s->online().tick_ms = 2;
    ASSERT_NO_FATAL_FAILURE(a.Join(server.port, "Alice"));
    ASSERT_NO_FATAL_FAILURE(b.Join(server.port, "Bob"));
    ASSERT_TRUE(RunEventsUntil([&] { return a.Sees("Bob", Status::Idle); }));
    ASSERT_TRUE(a.online().Challenge("Bob"));
    ASSERT_TRUE(RunEventsUntil([&] { return !b.online().offers().empty(); }));
    b.online().AnswerOffer(true);
    ASSERT_TRUE(RunEventsUntil([&] { return a.choose() && b.choose(); }));
    a.online().Choose(1);
    b.online().Choose(2);
    ASSERT_TRUE(RunEventsUntil([&] { return a.online().playing() && b.online().playing(); }));
    for (int i = 0; i < 50; ++i)
        for (Side* s : {&a, &b}) s->window->Tick();
    server.Kill();
    ASSERT_TRUE(RunEventsUntil([&] { return !a.online().busy(); }, 60));
    EXPECT_FALSE(a.online().showing());
    ASSERT_NE(a.box(), nullptr);
    EXPECT_EQ(a.box()->text().toStdString(),
              "The connection to the server 127.0.0.1:" + std::to_string(server.port) + " was lost.");
    EXPECT_EQ(a.lobby(), nullptr);
    EXPECT_EQ(&a.online().Current(), a.world.get());
    EXPECT_EQ(a.window->windowTitle(), "Quarvel2");
    EXPECT_TRUE(a.world->shell.Scene == SceneReset || a.world->shell.Scene == SceneBootLogo)
        << int(a.world->shell.Scene);
    for (Side* s : {&a, &b}) EXPECT_TRUE(s->CloseAndKeptTheSave());
}

TEST(OnlineWindow, QuickMatchShowsTheTimeWaitedAndCancels) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "quick");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    Side a("quick_a"), b("quick_b");
    ASSERT_NO_FATAL_FAILURE(a.Join(server.port, "Alice"));
    ASSERT_NO_FATAL_FAILURE(b.Join(server.port, "Bob"));

    a.lobby()->quick_match->click();
    EXPECT_EQ(a.lobby()->quick_match->text(), "Cancel");
    EXPECT_TRUE(a.lobby()->activity->text().startsWith("Looking for an opponent... 0:0"));
    EXPECT_FALSE(a.lobby()->challenge->isEnabled());
    EXPECT_FALSE(a.lobby()->watch->isEnabled());
    ASSERT_TRUE(RunEventsUntil([&] { return b.Sees("Alice", Status::Looking) && a.Sees("Alice", Status::Looking); }));
    EXPECT_EQ(RowOf(b.lobby()->players, "Alice"), QStringList({"Alice", "1500?", "looking for a match"}));
    // The clock runs on while the player waits.
    ASSERT_TRUE(RunEventsUntil([&] { return a.lobby()->activity->text() == "Looking for an opponent... 0:01"; }));
    a.lobby()->quick_match->click();
    EXPECT_EQ(a.lobby()->quick_match->text(), "Quick Match");
    EXPECT_FALSE(a.lobby()->activity->isVisible());
    ASSERT_TRUE(RunEventsUntil([&] { return b.Sees("Alice", Status::Idle); }));

    // Both in the queue: paired, the longer waiting on the left.
    a.lobby()->quick_match->click();
    ASSERT_TRUE(RunEventsUntil([&] { return b.Sees("Alice", Status::Looking); }));
    b.lobby()->quick_match->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.choose() && b.choose(); }));
    EXPECT_EQ(a.online().match()->side, 0);
    EXPECT_EQ(b.choose()->heading->text(), "Alice (1500?)  vs  Bob (1500?)");
    EXPECT_FALSE(a.online().looking());
    EXPECT_EQ(a.lobby()->quick_match->text(), "Quick Match");
    EXPECT_FALSE(a.lobby()->quick_match->isEnabled()) << "in a set";
    // Escape on the character choice leaves the set.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(b.choose(), &escape);
    ASSERT_TRUE(RunEventsUntil([&] { return !a.online().match() && !b.online().match(); }));
    EXPECT_EQ(a.box()->text(), "The set was called off: a player left it. No rating changed.");
    EXPECT_TRUE(a.lobby()->quick_match->isEnabled());

    // A challenge accepted from the queue: out of the queue, into the set.
    a.lobby()->quick_match->click();
    ASSERT_TRUE(RunEventsUntil([&] { return b.Sees("Alice", Status::Looking); }));
    ASSERT_TRUE(b.lobby()->SelectPlayer("Alice"));
    b.lobby()->challenge->click();
    EXPECT_FALSE(b.lobby()->challenge->isEnabled()) << "until the server answers";
    ASSERT_TRUE(RunEventsUntil([&] { return !a.online().offers().empty(); }));
    EXPECT_TRUE(a.lobby()->accept->isEnabled());
    a.lobby()->accept->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.choose() && b.choose(); }));
    EXPECT_FALSE(a.online().looking());
    EXPECT_EQ(b.online().match()->side, 0) << "the challenger plays the left side";
    b.choose()->leave->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !a.online().match() && !b.online().match(); }));
    EXPECT_TRUE(a.CloseAndKeptTheSave());
    EXPECT_TRUE(b.CloseAndKeptTheSave());
}

// A UDP port on 127.0.0.1 where nothing answers: bound, never read.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~SilentPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    uint16_t port = 0;

private:
    int fd_ = -1;
};

TEST(OnlineWindow, ErrorsAreShortMessagesAndTheLobbyStaysOpenToTryAgain) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "errors");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    SilentPort silent;
    ASSERT_NE(silent.port, 0);
    Side alice("errors_alice"), x("errors_x");
    ASSERT_NO_FATAL_FAILURE(alice.Join(server.port, "Alice"));
    const std::string here = "127.0.0.1:" + std::to_string(server.port);
    const std::string version = net::LobbyClient::MakeHello().game_version;
    const Secret wrong{};

    const struct {
        const char* what;
        std::string address;
        std::string name;
        std::function<void(OnlineHost&)> before;
        std::string said;
        bool box;  // a message box, or only the lobby's note (a typing mistake)
    } cases[] = {
        {"a port that is none", "127.0.0.1:0", "Xavier", nullptr, "'0' is not a UDP port (1 to 65535)", false},
        {"a host that is none", "no such host", "Xavier", nullptr,
         "'no such host' is not a host name or an IPv4 address", false},
        {"a name too short", here, "Xa", nullptr,
         "A name is 3 to 16 of the letters A-Z and a-z, the digits 0-9, - and _.", false},
        {"nobody answers", "127.0.0.1:" + std::to_string(silent.port), "Xavier", nullptr,
         "The server 127.0.0.1:" + std::to_string(silent.port) + " does not answer. Check its address, or try again later.",
         true},
        {"the name is taken", here, "ALICE", nullptr,
         "The name ALICE is taken on " + here + " (names that look alike count as one): choose another.", true},
        {"another version", here, "Xavier", [](OnlineHost& h) { h.hello.game_version = "0.9.0"; },
         "The server runs Quarvel2 " + version + " (protocol " + std::to_string(kProtocolVersion) +
             ") and this game is Quarvel2 0.9.0 (protocol " + std::to_string(kProtocolVersion) + "): both "
         "must be the same version.",
         true},
        {"someone else's name", here, "Alice",
         [&](OnlineHost& h) {
             h.hello = net::LobbyClient::MakeHello();
             h.settings().Remember(here, "Alice", &wrong);
         },
         "The server did not accept this game's proof of the name: it is someone else's, or this game lost its "
         "settings. Choose another name.",
         true},
    };
    x.window->Action("Online...")->trigger();
    ASSERT_NE(x.lobby(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before(x.online());
        if (x.box()) x.box()->close();
        ASSERT_TRUE(RunEventsUntil([&] { return x.box() == nullptr; }));
        x.lobby()->server->setText(QString::fromStdString(c.address));
        x.lobby()->name->setText(QString::fromStdString(c.name));
        x.lobby()->connect_button->click();
        ASSERT_TRUE(RunEventsUntil([&] { return !x.online().busy(); }));
        ASSERT_NE(x.lobby(), nullptr) << "the lobby stays open";
        EXPECT_EQ(x.lobby()->note->text().toStdString(), c.said);
        EXPECT_TRUE(x.lobby()->connect_button->isEnabled());
        EXPECT_TRUE(x.lobby()->server->isEnabled());
        if (c.box) {
            ASSERT_NE(x.box(), nullptr);
            EXPECT_EQ(x.box()->text().toStdString(), c.said);
            EXPECT_TRUE(x.box()->isVisible());
        } else {
            EXPECT_EQ(x.box(), nullptr);
        }
    }
    // Alice was never disturbed.
    EXPECT_TRUE(alice.online().signed_in());
    EXPECT_TRUE(alice.CloseAndKeptTheSave());
    EXPECT_TRUE(x.CloseAndKeptTheSave());
}

TEST(OnlineWindow, AServerThatGoesAwayShowsTheMessageAndTheTitle) {
    const struct {
        const char* what;
        bool kill;
        std::string said;  // "%" stands for the server's address
    } cases[] = {
        {"stopped", false, "The server closed."},
        {"killed", true, "The connection to the server % was lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("/tmp/quarvel-online-XXXXXX");
        ServerProcess server(dir, c.what);
        ASSERT_NO_FATAL_FAILURE(server.Start());
        Side a(std::string("gone_") + c.what);
        // The player's own game is somewhere else than the title.
        a.window->Action("VS Mode")->trigger();
        for (int i = 0; i < 5; ++i) a.window->Tick();
        ASSERT_NE(a.world->shell.Scene, SceneReset);
        ASSERT_NO_FATAL_FAILURE(a.Join(server.port, "Alice"));
        if (c.kill) server.Kill();
        else server.Stop();
        ASSERT_TRUE(RunEventsUntil([&] { return !a.online().busy(); }, 60));
        ASSERT_TRUE(RunEventsUntil([&] { return a.lobby() == nullptr; }));
        std::string said = c.said;
        if (const size_t at = said.find('%'); at != std::string::npos)
            said.replace(at, 1, "127.0.0.1:" + std::to_string(server.port));
        ASSERT_NE(a.box(), nullptr);
        EXPECT_EQ(a.box()->text().toStdString(), said);
        EXPECT_EQ(a.box()->parentWidget(), a.window.get());
        // On the way to the title (the window's own tick may have taken it a step further).
        EXPECT_TRUE(a.world->shell.Scene == SceneReset || a.world->shell.Scene == SceneBootLogo)
            << int(a.world->shell.Scene);
        EXPECT_EQ(a.world->shell.GameMode, ModeNone);
        EXPECT_TRUE(a.CloseAndKeptTheSave());
    }
}

// Sets a stored set's replay file, as the server does when it stores a set's replay.
void GiveTheSetAReplay(const std::string& data_dir, uint64_t set, const std::string& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_dir + "/quarvel2-server.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE sets SET replay = ? WHERE id = ?", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, sqlite3_int64(set));
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::create_directories(data_dir + "/replays");
    fs::copy_file(std::string(QUARVEL_SOURCE_DIR) + "/tests/replays/vs_specials.q2r", data_dir + "/replays/" + file,
                  fs::copy_options::overwrite_existing);
}

TEST(OnlineWindow, MySetsListedAndAReplayDownloadedIntoTheLocalReplays) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "mine");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    Side a("mine_a"), b("mine_b");
    ASSERT_NO_FATAL_FAILURE(a.Join(server.port, "Alice"));
    ASSERT_NO_FATAL_FAILURE(b.Join(server.port, "Bob"));
    ASSERT_TRUE(RunEventsUntil([&] { return a.Sees("Bob", Status::Idle); }));
    // A set that begins and is left: stored, and rated as a forfeit.
    ASSERT_TRUE(a.online().Challenge("Bob"));
    ASSERT_TRUE(RunEventsUntil([&] { return !b.online().offers().empty(); }));
    b.online().AnswerOffer(true);
    ASSERT_TRUE(RunEventsUntil([&] { return a.choose() && b.choose(); }));
    const uint64_t set = a.online().match()->set;
    a.choose()->portraits[0]->click();
    b.choose()->portraits[7]->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.online().start() && b.online().start(); }));
    b.choose()->leave->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !a.online().match(); }));

    a.lobby()->refresh_my_sets->click();
    ASSERT_TRUE(RunEventsUntil([&] { return a.lobby()->my_sets->rowCount() == 1; }));
    QStringList row = Row(a.lobby()->my_sets, 0);
    EXPECT_EQ(row.mid(1), QStringList({"Bob", "Phew vs Gen", "won", "1500 -> 1662?", ""}));
    ASSERT_TRUE(a.lobby()->SelectMySet(set));
    EXPECT_FALSE(a.lobby()->download->isEnabled()) << "no replay of it";

    ASSERT_NO_FATAL_FAILURE(GiveTheSetAReplay(dir.dir() + "data", set, "set-" + std::to_string(set) + ".q2r"));
    a.lobby()->refresh_my_sets->click();
    ASSERT_TRUE(RunEventsUntil([&] { return Row(a.lobby()->my_sets, 0).value(5) == "yes"; }));
    ASSERT_TRUE(a.lobby()->SelectMySet(set));
    ASSERT_TRUE(a.lobby()->download->isEnabled());
    const size_t before = replay::List(replay::ReplaysDir()).size();
    a.lobby()->download->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !a.online().download().active(); }));
    EXPECT_EQ(a.lobby()->note->text(), "The replay is in Game > Replays...");
    const std::string path = a.online().downloaded();
    ASSERT_FALSE(path.empty());
    const auto listed = replay::List(replay::ReplaysDir());
    EXPECT_EQ(listed.size(), before + 1);
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const replay::Entry& e) { return e.path == path; }));
    replay::Replay got, original;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(path, got, error)) << error;
    ASSERT_TRUE(replay::ReadReplayFile(std::string(QUARVEL_SOURCE_DIR) + "/tests/replays/vs_specials.q2r", original, error));
    EXPECT_EQ(replay::Encode(got), replay::Encode(original));
    // And it plays in the window like any replay.
    ASSERT_TRUE(a.window->Replays().Watch(path, false));
    EXPECT_TRUE(a.window->Replays().watching());
    a.window->Replays().StopWatching();

    // Only a player of the set may have it.
    Side c("mine_c");
    ASSERT_NO_FATAL_FAILURE(c.Join(server.port, "Carol"));
    ASSERT_TRUE(c.online().Download(set));
    ASSERT_TRUE(RunEventsUntil([&] { return !c.online().download().active(); }));
    EXPECT_EQ(c.online().note(), "That set is not yours.");
    EXPECT_TRUE(c.online().downloaded().empty());
    for (Side* s : {&a, &b, &c}) EXPECT_TRUE(s->CloseAndKeptTheSave());
}

// The real program: `quarvel2 --online 127.0.0.1:PORT --name NAME` opens the lobby (a real window
// under Xvfb, where QT_QPA_PLATFORM=xcb) and signs in; the server lists the player.
TEST(OnlineCommandLine, OpensTheLobbyAndTheServerListsThePlayer) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "cli");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    const std::string config = dir.dir() + "config";
    test::Child game;
    {
        // The game's settings and replays in the scratch folder (only the child sees these).
        const std::string old_config = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
        const std::string old_data = qEnvironmentVariable("XDG_DATA_HOME").toStdString();
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", (dir.dir() + "share").c_str(), 1);
        game.Start({std::string(QUARVEL_BINARY_DIR) + "/quarvel2", "--online", "127.0.0.1:" + std::to_string(server.port),
                    "--name", "Carol"},
                   dir.dir() + "game.out", dir.dir() + "game.err");
        setenv("XDG_CONFIG_HOME", old_config.c_str(), 1);
        setenv("XDG_DATA_HOME", old_data.c_str(), 1);
    }
    ASSERT_FALSE(HasFatalFailure());

    net::LobbyClient watcher;
    std::string error;
    ASSERT_TRUE(watcher.Connect("127.0.0.1", server.port, error)) << error;
    watcher.Send(net::LobbyClient::MakeHello());
    watcher.Send(Register{"Watcher"});
    LobbyLists lists;
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    while (!lists.Player("Carol") && Clock::now() < give_up && game.running()) {
        watcher.Pump(50);
        while (!watcher.inbox().empty()) {
            lists.Apply(watcher.inbox().front());
            watcher.inbox().pop_front();
        }
    }
    ASSERT_NE(lists.Player("Carol"), nullptr) << game.err() << server.log();
    EXPECT_EQ(lists.Player("Carol")->status, Status::Idle);
    // The server lists Carol as soon as it has let her in, which can be before her game has read
    // its answer (and kept the name): stopped only once it has.
    const std::string signed_in = "quarvel2: online: signed in to 127.0.0.1:" + std::to_string(server.port) + " as Carol";
    while (game.err().find(signed_in) == std::string::npos && Clock::now() < give_up && game.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    if (qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb") {
        // On a real X server the lobby is a window of its own, with its title.
        test::Child tree;
        tree.Start({"/usr/bin/xwininfo", "-root", "-tree"}, dir.dir() + "tree.out", dir.dir() + "tree.err");
        ASSERT_TRUE(tree.Wait(20000));
        EXPECT_NE(tree.out().find("\"Online - Quarvel2\""), std::string::npos) << tree.out() << tree.err();
        EXPECT_NE(tree.out().find("\"Quarvel2\""), std::string::npos) << tree.out();
    }

    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Wait(20000));
    EXPECT_EQ(game.code(), 0) << game.err();
    EXPECT_NE(game.err().find(signed_in), std::string::npos) << game.err();
    // The player's identity file: the name and its secret, for the player's eyes only.
    const OnlineSettings kept(QString::fromStdString(config + "/quarvel2/online.conf"));
    EXPECT_EQ(kept.name(), "Carol");
    EXPECT_TRUE(kept.SecretOf("127.0.0.1:" + std::to_string(server.port), "Carol"));
    struct stat st {};
    ASSERT_EQ(::stat((config + "/quarvel2/online.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    watcher.Close();
}

}  // namespace
}  // namespace quarvel::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and replays go to folders of this process's own: ctest runs the tests of this file
    // side by side.
    const std::string own = std::to_string(getpid());
    const std::string data = ::testing::TempDir() + "online_window_data_" + own;
    std::filesystem::remove_all(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string config = ::testing::TempDir() + "online_window_config_" + own;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(config);
    return code;
}
