/*
 * Hosts or joins a two-player session over UDP and runs it in the main window in place of the
 * player's own game. NetPlayDialog only collects a port or address and calls NetPlayHost::Host or
 * Join; each builds a net::NetGame through Begin(error, open), and the dialog then watches the
 * host's state on its own 100 ms timer. The poll_ timer pumps the network every 10 ms; once the
 * net game reports running, Begin() hands the window over to the session's World. From then on,
 * each window frame goes through Tick, which steps one turn, and retry_ repeats a stalled turn.
 * Finish stores the set's record, gives back the own game at the title and says how the session
 * ended.
 */
#include "netplay.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>

#include "controls.h"
#include "mainwindow.h"
#include "replays.h"
#include "replay/store.h"
#include "shell/frame.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "world_host.h"

namespace quarvel::app {

namespace {

// "the opponent left" -> "The opponent left."
QString Sentence(const std::string& text) {
    // An empty text stays empty. Otherwise the first letter is raised and a full stop is added
    // unless the text already ends in '.', '!' or '?', so "timed out?" becomes "Timed out?".
    QString s = QString::fromStdString(text);
    if (s.isEmpty()) return s;
    s[0] = s[0].toUpper();
    if (!s.endsWith('.') && !s.endsWith('!') && !s.endsWith('?')) s += '.';
    return s;
}

QSpinBox* PortBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // Zero is left out, so the uint16_t casts in StartHost and StartJoin always get a real port.
    box->setRange(1, 65535);
    box->setValue(net::kDefaultPort);
    return box;
}

}  // namespace

// ---- The dialog ----

NetPlayDialog::NetPlayDialog(NetPlayHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle("Network VS");
    auto* layout = new QVBoxLayout(this);

    auto* hosting = new QGroupBox("Host a game", this);
    auto* host_form = new QFormLayout(hosting);
    host_port = PortBox(hosting);
    host_form->addRow("UDP port:", host_port);
    lockstep = new QCheckBox("Lockstep (a fixed input delay, for poor connections)", hosting);
    host_form->addRow(lockstep);
    host_button = new QPushButton("Host", hosting);
    host_form->addRow(host_button);
    layout->addWidget(hosting);

    auto* joining = new QGroupBox("Join a game", this);
    auto* join_form = new QFormLayout(joining);
    join_address = new QLineEdit(joining);
    join_address->setPlaceholderText("host name or address (or host:port)");
    join_form->addRow("Host:", join_address);
    join_port = PortBox(joining);
    join_form->addRow("UDP port:", join_port);
    join_button = new QPushButton("Join", joining);
    join_form->addRow(join_button);
    layout->addWidget(joining);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setMinimumWidth(360);
    layout->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton("Cancel", this);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(host_button, &QPushButton::clicked, this, [this] { StartHost(); });
    connect(join_button, &QPushButton::clicked, this, [this] { StartJoin(); });
    // Enter in the address field joins, just as the Join button does.
    connect(join_address, &QLineEdit::returnPressed, this, [this] { StartJoin(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // The network itself is handled by the host's own timer; this only shows how it goes.
    connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
    // The host never tells the dialog anything. The dialog reads busy(), playing() and Status()
    // ten times a second, and the Refresh call below fills the status line at once.
    refresh_.start(100);
    Refresh();
}

void NetPlayDialog::StartHost() {
    std::string error;
    // Refresh runs on success and on failure alike, so the buttons go grey as soon as a session is
    // waiting.
    if (!host_.Host(uint16_t(host_port->value()), lockstep->isChecked(), error)) ShowError(error);
    Refresh();
}

void NetPlayDialog::StartJoin() {
    std::string error;
    QString address = join_address->text().trimmed();
    int port = join_port->value();
    // "host:port" is understood as well (one colon only: an IPv6 address has several).
    if (address.count(':') == 1) {
        bool ok = false;
        // section(':', 1) is everything after the colon. "somehost:" gives an empty text, toInt
        // fails, and the error below is shown.
        const int typed = address.section(':', 1).toInt(&ok);
        if (!ok || typed < 1 || typed > 65535) {
            // A bad port stops the join before the host is called. Refresh still runs so that the
            // status line matches the host's state.
            ShowError("'" + address.section(':', 1).toStdString() + "' is not a UDP port (1 to 65535)");
            Refresh();
            return;
        }
        port = typed;
        address = address.section(':', 0, 0);
    }
    // Typing only ":7000" leaves nothing before the colon, and that case lands here.
    if (address.isEmpty())
        ShowError("enter the host's name or address");
    else if (!host_.Join(address.toStdString(), uint16_t(port), error))
        ShowError(error);
    Refresh();
}

void NetPlayDialog::ShowError(const std::string& error) {
    // The raw error also goes to standard error with the program prefix; the label gets it as a
    // sentence.
    std::cerr << "quarvel2: " << error << "\n";
    status_->setText(Sentence(error));
}

void NetPlayDialog::Cancel() {
    // A session that is still waiting or calling is given up. A running one is never left from
    // here, because Refresh has already accepted the dialog by then.
    if (host_.busy() && !host_.playing()) host_.Leave();
    QDialog::reject();
}

// Escape and the title bar's close button come through here, so they give up a waiting session as
// Cancel does.
void NetPlayDialog::reject() { Cancel(); }

QString NetPlayDialog::Status() const { return status_->text(); }

void NetPlayDialog::Refresh() {
    // OpenDialog set WA_DeleteOnClose, so accept() also deletes the dialog, and the host's
    // QPointer to it becomes null.
    if (host_.playing()) {
        // The session runs in the window now.
        refresh_.stop();
        accept();
        return;
    }
    // Both buttons need an idle host because Begin refuses a second session.
    const bool idle = !host_.busy();
    host_button->setEnabled(idle);
    join_button->setEnabled(idle);
    // An error shown since the last attempt stays until the next one.
    if (host_.busy() || !host_.last_end().empty() || status_->text().isEmpty())
        status_->setText(Sentence(host_.Status()));
}

// ---- The session in the window ----

NetPlayHost::NetPlayHost(MainWindow& window, World& game, AudioHost& audio, const std::string& exe_dir)
    : window_(window), game_world_(game), audio_(audio), exe_dir_(exe_dir) {
    // Both timers run at 5 to 10 ms intervals, where a coarse timer's drift would be a large share
    // of the wait.
    poll_.setTimerType(Qt::PreciseTimer);
    // The window is the context object, so these slots run in the window's thread and are dropped
    // together with the window.
    QObject::connect(&poll_, &QTimer::timeout, &window_, [this] { Poll(); });
    retry_.setSingleShot(true);
    retry_.setTimerType(Qt::PreciseTimer);
    // A retry calls StepTurn directly. Going through Tick would set the frame interval again and
    // might wait again.
    QObject::connect(&retry_, &QTimer::timeout, &window_, [this] { StepTurn(); });
}

NetPlayHost::~NetPlayHost() {
    // The timers stop first, so no Poll or StepTurn can run on a half-destroyed session.
    poll_.stop();
    retry_.stop();
    if (!game_) return;
    // Only a session that began owns the device and the window's frames; its music is paused and
    // its last requests carried out before it is left.
    if (begun_) {
        PauseMusic(game_->world());
        CarrySession();
    }
    game_->Leave();
    game_.reset();
}

void NetPlayHost::CarrySession() {
    FramesOnly frames(window_);
    // CarryOut gets the session's World, the window wrapped in FramesOnly, the audio device and
    // this host's own screen pictures.
    World& w = game_->world();
    CarryOut(w, frames, audio_, &screen_.imgall);
}

void NetPlayHost::AddMenu(QMenu* game_menu, std::map<QString, QAction*>& actions) {
    QAction* open = game_menu->addAction("Network VS...");
    QObject::connect(open, &QAction::triggered, &window_, [this] { OpenDialog(); });
    QAction* leave = game_menu->addAction("Leave Network VS");
    QObject::connect(leave, &QAction::triggered, &window_, [this] { Leave(); });
    leave->setEnabled(false);
    // The items are filed under their own texts, "Network VS..." and "Leave Network VS", which is
    // how Action() lookups find them.
    actions[open->text()] = open;
    actions[leave->text()] = leave;
}

NetPlayDialog* NetPlayHost::OpenDialog() {
    if (dialog_) return dialog_;
    // During a session no new dialog opens and callers get null. Clearing last_end_ makes a fresh
    // dialog read "Not connected" instead of the last session's end.
    if (busy()) return nullptr;
    last_end_.clear();
    dialog_ = new NetPlayDialog(*this, &window_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->open();
    return dialog_;
}

bool NetPlayHost::Host(uint16_t port, bool lockstep, std::string& error) {
    // The lambda captures by reference. That is sound because Begin calls it before returning.
    return Begin(error, [&](net::NetGame& g) { return g.Host(port, game_world_, lockstep, exe_dir_, error); });
}

bool NetPlayHost::Join(const std::string& address, uint16_t port, std::string& error) {
    return Begin(error, [&](net::NetGame& g) { return g.Join(address, port, exe_dir_, error); });
}

bool NetPlayHost::Begin(std::string& error, const std::function<bool(net::NetGame&)>& open) {
    // Only one NetGame exists at a time; the caller gets this message in error.
    if (game_) {
        error = "a network game is already under way";
        return false;
    }
    last_end_.clear();
    auto g = std::make_unique<net::NetGame>();
    // The view is set before Host or Join runs. A NetGame that fails to open is simply dropped
    // with g, and game_ stays null.
    g->view = &screen_;
    if (!open(*g)) return false;
    game_ = std::move(g);
    StartCommon();
    return true;
}

void NetPlayHost::StartCommon() {
    // begun_ stays false until Poll sees the peer connected and the game running; until then the
    // own game keeps getting the window's ticks.
    begun_ = false;
    last_end_.clear();
    poll_.start(10);
    window_.SyncWidgets();
}

void NetPlayHost::Leave() {
    if (!game_) return;
    // The peer gets a Quit goodbye before Finish tears the session down here.
    game_->Leave(net::ByeReason::Quit);
    Finish();
}

void NetPlayHost::Poll() {
    if (!game_) return;
    game_->Pump(0);
    // Begin() runs exactly once per session, on the first poll that finds the game running.
    if (!begun_ && game_->running()) Begin();
    // Begin() never drops game_, so the null check is for ended games. Finish resets game_ and
    // stops this timer.
    if (game_ && game_->ended()) {
        Finish();
    } else if (begun_ && (!title_clock_.isValid() || title_clock_.elapsed() >= 1000 ||
                          game_->waiting_for_peer() != title_waiting_)) {
        // The round trip and the input delay, where the player can look while playing; a silent
        // opponent shows at once.
        title_clock_.start();
        title_waiting_ = game_->waiting_for_peer();
        const QString title = "Quarvel2 - Network VS - " + QString::fromStdString(game_->StatusLine());
        if (window_.windowTitle() != title) window_.setWindowTitle(title);
    }
}

bool NetPlayHost::Tick() {
    if (!game_) return false;
    Poll();
    if (!begun_) return false;  // still waiting for the peer: the own game goes on meanwhile
    // The window's frame rate follows the session's World, held between 10 and 1000 ms. An
    // interval of 5 becomes 10, and 50 stays 50.
    window_.SetTimerInterval(std::clamp(ShellOf(game_->world()).Timer1Interval, 10, 1000));
    // A retry still pending is dropped, because this tick either steps the turn itself or waits on
    // purpose.
    retry_.stop();
    if (game_->ShouldWait()) return true;  // ahead of the other side: this tick lets it catch up
    StepTurn();
    return true;
}

void NetPlayHost::StepTurn() {
    if (!game_ || !begun_) return;
    game_->Pump(0);
    if (game_->ended()) {
        Finish();
        return;
    }
    // Keys latch into latch_; pads into the window's input latch, where they wait meanwhile.
    InputLatch& pads = window_.Latch();
    // Keys and both pad slots merge into one byte of pad bits for the single local side.
    const uint8_t local = uint8_t(latch_ | pads.pad[0] | pads.pad[1]);
    // Once the device reports the music's end, the flag stays set until a turn that ran has sent
    // it.
    music_ended_ = music_ended_ || audio_.TakeMusicEnded();
    const net::StepResult r = game_->Step(local, music_ended_);
    CarrySession();
    switch (r) {
        // Only a turn that ran consumes the inputs. A stalled turn keeps them for the retry, so a
        // press is never lost.
        case net::StepResult::Ran:
            latch_ = 0;
            pads.pad = {0, 0};
            music_ended_ = false;
            break;
        case net::StepResult::Stalled:
            if (game_->ended())
                Finish();
            else
                retry_.start(5);
            break;
        case net::StepResult::Desync: Finish(); break;
    }
}

void NetPlayHost::Begin() {
    // A pause would hold only this side; the session has no pause.
    if (window_.Input().paused) window_.TogglePause();
    begun_ = true;
    latch_ = 0;
    music_ended_ = false;
    window_.Latch().pad = {0, 0};
    PauseMusic(game_world_);  // the own game's music stops; the title starts its own later
    window_.Carry();
    // Starting the session's World may have queued requests meant for the window, and those are
    // dropped here.
    RequestsOf(game_->world()) = HostRequests{};  // entering the start state asks nothing of the window
    // The sound switches are the player's, not the host's.
    MenuState& theirs = ShellOf(game_->world()).menu;
    const MenuState& mine = ShellOf(game_world_).menu;
    // Only these three marks cross over; SoundSwitch copies them back while the session runs.
    theirs.SeOnChecked = mine.SeOnChecked;
    theirs.BgmOnChecked = mine.BgmOnChecked;
    theirs.BgmOnEnabled = mine.BgmOnEnabled;
    // An invalid clock makes the very next Poll write the title.
    title_clock_.invalidate();
    title_waiting_ = false;
    window_.SyncWidgets();
    // The dialog sees playing() and accepts itself, which closes and deletes it.
    if (dialog_) dialog_->Refresh();
}

void NetPlayHost::Finish() {
    if (!game_) return;
    retry_.stop();
    poll_.stop();
    const bool was_playing = begun_;
    // The message is read before game_ is reset below.
    const std::string message = game_->ended() ? game_->end_message() : std::string();
    if (begun_) {
        // A set played goes into the replays like any match, stored away from the frame tick.
        // When the games differed (found here or told by the other side) both sides' records
        // show where they parted: stored at once, so that the player can be told where.
        if (game_->desynced()) {
            std::string error;
            const std::string path = game_->KeepRecord(error);
            if (path.empty()) std::cerr << "quarvel2: cannot keep the record of the set: " << error << "\n";
            else std::cerr << "quarvel2: this side's record of the set: " << path << "\n";
        } else {
            window_.Replays().Keep(game_->Record());
        }
    }
    if (was_playing) {
        PauseMusic(game_->world());
        CarrySession();
    }
    // game_ goes before SyncWidgets and the dialog refresh below, so both see an idle host and
    // read last_end_.
    game_.reset();
    begun_ = false;
    last_end_ = message;
    // An end whose message is exactly "you left the session" goes unreported; any other message is
    // printed and shown.
    const bool left_by_player = message == "you left the session";
    if (was_playing) {
        // The own game comes back as it was, and goes to the title.
        latch_ = 0;
        window_.Latch().pad = {0, 0};
        // The own game goes to the title, its requests are carried out and its own picture is
        // drawn again, because the window was showing the session's.
        menutitleclick(game_world_);
        window_.Carry();
        window_.setWindowTitle("Quarvel2");
        window_.Present(window_.View().imgall, 0, 0);
    }
    window_.SyncWidgets();
    if (!message.empty() && !left_by_player) {
        std::cerr << "quarvel2: network game: " << message << "\n";
        // An open dialog shows the end in its status line (Status() returns last_end_ once game_
        // is null); with no dialog a box says it.
        if (dialog_)
            dialog_->Refresh();
        else
            ShowEnd(message);
    }
}

void NetPlayHost::ShowEnd(const std::string& text) {
    // Only the newest end box stays open. It is not modal, so the own game runs on beneath it.
    if (end_box_) end_box_->close();
    auto* box = new QMessageBox(QMessageBox::Information, "Network VS", Sentence(text), QMessageBox::Ok, &window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    end_box_ = box;
}

// game_ is set whenever begun_ is true: Finish resets begun_ together with game_.
World& NetPlayHost::Current() { return begun_ ? game_->world() : game_world_; }

std::string NetPlayHost::Status() const {
    // The status comes from the live net game if there is one, else from the last end, else "Not
    // connected".
    if (game_) return game_->StatusLine();
    return last_end_.empty() ? "Not connected" : last_end_;
}

void NetPlayHost::SoundSwitch(void (*handler)(World&)) {
    // With no session running, the switch acts on the own game as usual.
    if (!begun_) {
        handler(game_world_);
        window_.Carry();
        return;
    }
    World& w = game_->world();
    handler(w);
    CarrySession();
    // The switched marks are copied back to the own game's menu, so they stay after the session,
    // just as Begin copied them in.
    MenuState& mine = ShellOf(game_world_).menu;
    mine.SeOnChecked = ShellOf(w).menu.SeOnChecked;
    mine.BgmOnChecked = ShellOf(w).menu.BgmOnChecked;
    mine.BgmOnEnabled = ShellOf(w).menu.BgmOnEnabled;
    window_.SyncWidgets();
}

void NetPlayHost::KeyDown(int vk) {
    int player = 0;
    uint8_t bit = 0;
    // The player number from KeyToPad is ignored, so either key set's bits go to the local side.
    if (KeyToPad(vk, player, bit)) latch_ |= bit;
}

}  // namespace quarvel::app
