// Network VS in the window: "Game > Network VS..." hosts or joins a session; while it runs the
// window shows and plays the session's World (a World of its own, started from the host's game),
// and the player's own game waits underneath, untouched, like it does while a replay is watched.
// When the session ends the own game comes back and goes to the title. A session's World has no
// save folder, so nothing of a network set reaches the save file.
//
// The local player's keys (either key set) and pads all play the local side; the mouse is not
// sent. Menu commands that would change the simulation are off during a session; the window
// size, full screen and the sound switches stay usable and stay local.
#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/netgame.h"
#include "platform/host.h"
#include "view/screen.h"
#include "world_fwd.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace quarvel::app {

class MainWindow;
class NetPlayHost;

class NetPlayDialog : public QDialog {
public:
    NetPlayDialog(NetPlayHost& host, QWidget* parent);

    // The buttons' work.
    void StartHost();
    void StartJoin();
    void Cancel();  // leaves a session still waiting and closes the dialog
    QString Status() const;
    void Refresh();  // the status line; closes the dialog once the session runs

    QSpinBox* host_port = nullptr;
    QCheckBox* lockstep = nullptr;
    QLineEdit* join_address = nullptr;
    QSpinBox* join_port = nullptr;
    QPushButton* host_button = nullptr;
    QPushButton* join_button = nullptr;

protected:
    void reject() override;  // Escape and the close button cancel as well

private:
    void ShowError(const std::string& error);
    NetPlayHost& host_;
    QLabel* status_ = nullptr;
    QTimer refresh_;
};

class NetPlayHost {
public:
    NetPlayHost(MainWindow& window, World& game, AudioHost& audio, const std::string& exe_dir);
    ~NetPlayHost();  // leaves a session still up

    // "Game > Network VS..." and "Game > Leave Network VS", also entered in `actions`.
    void AddMenu(QMenu* game_menu, std::map<QString, QAction*>& actions);
    // Opens the dialog (window-modal, not blocking); the one already open if there is one.
    NetPlayDialog* OpenDialog();
    NetPlayDialog* dialog() const { return dialog_; }

    // Starts a session that waits for a peer (Host) or calls one (Join).
    bool Host(uint16_t port, bool lockstep, std::string& error);
    bool Join(const std::string& address, uint16_t port, std::string& error);
    // The player leaves: a goodbye the peer sees at once, and back to the own game.
    void Leave();

    // The frame tick: true when the session took it (the own game waits).
    bool Tick();
    // Handles the network; also run by a short timer of its own, so a peer is never kept waiting
    // for the window's tick.
    void Poll();

    bool busy() const { return game_ != nullptr; }  // waiting, calling or playing
    bool playing() const { return begun_; }
    // The World the window shows: the session's while playing, else the game's.
    World& Current();
    net::NetGame* game() { return game_.get(); }
    // The status line: the session's, or how the last one ended.
    std::string Status() const;
    const std::string& last_end() const { return last_end_; }
    // The box that told how the last session ended (null once closed).
    QMessageBox* end_box() const { return end_box_; }

    // A local switch of the sound menu while playing: it applies to the session's World and is
    // kept in the game's menu marks, which stay the player's.
    void SoundSwitch(void (*handler)(World&));
    // A player's key pressed while playing (either key set plays the local side).
    void KeyDown(int vk);

private:
    void StartCommon();
    // A new net game set to this window and device, then opened by Host or Join.
    bool Begin(std::string& error, const std::function<bool(net::NetGame&)>& open);
    void Begin();
    void StepTurn();
    void Finish();
    void ShowEnd(const std::string& text);
    // Carries out what the session's world asked: its frames to the window, its sounds to the device.
    void CarrySession();

    MainWindow& window_;
    World& game_world_;
    AudioHost& audio_;
    std::string exe_dir_;
    Screen screen_;  // the network game's pictures (before the game: it is shown through them)
    std::unique_ptr<net::NetGame> game_;
    bool begun_ = false;
    bool ran_this_turn_ = false;
    uint8_t latch_ = 0;  // local pad bits pressed since the last tick that ran
    bool music_ended_ = false;  // the device's report, kept until a tick takes it
    std::string last_end_;
    QTimer poll_;
    QTimer retry_;               // a stalled tick tries again soon, not a whole tick later
    QElapsedTimer title_clock_;  // the window title shows the status, renewed once a second
    bool title_waiting_ = false;  // the title says the opponent is silent
    QPointer<NetPlayDialog> dialog_;
    QPointer<QMessageBox> end_box_;
};

}  // namespace quarvel::app
