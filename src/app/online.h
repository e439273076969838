// Playing online in the window: "Game > Online..." opens the lobby of a quarvel2-server. The
// player connects with a name (the first time the server gives the name a secret, which
// OnlineSettings keeps), sees the players with their ratings and status and the sets being
// played, and finds an opponent by quick match or by challenge; each player of a new set picks
// their own character with the game's portraits, and sees the other's pick once both have picked.
// The lobby also lists the player's own sets, whose replays can be downloaded into the local
// replay list. The set itself is played, or another's watched, in the game window (online_play.cpp).
//
// Everything the server sends is untrusted: the messages come through the strict decoder, every
// list is bounded, and what a server names (players, versions) is shown as plain text only.
// Nothing online touches the save file. Errors a player can act on (the server does not answer,
// the name is taken, the versions differ) are short message boxes and leave the lobby open to try
// again; a connection lost after signing in closes the lobby, and the game goes to the title.
#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/protocol.h"
#include "online_lobby.h"
#include "online_settings.h"
#include "platform/host.h"
#include "view/screen.h"
#include "world_fwd.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace quarvel::net {
class LobbyClient;
class OnlineGame;
class OnlineWatch;
}

namespace quarvel::app {

class MainWindow;
class OnlineHost;

// The lobby window: the server and name, the players, the sets being played, the player's own
// sets, and the buttons. It shows the host's state; the host does the work.
class OnlineDialog : public QDialog {
public:
    OnlineDialog(OnlineHost& host, QWidget* parent);
    void Reload();   // the lists and everything else from the host's state
    void Refresh();  // the buttons and texts only (the lists as they are)

    // Selection in the lists (by name, by set); false when it is not listed.
    bool SelectPlayer(const std::string& name);
    bool SelectSet(uint64_t set);
    bool SelectMySet(uint64_t set);
    std::string SelectedPlayer() const;
    uint64_t SelectedSet() const;
    uint64_t SelectedMySet() const;

    QLineEdit* server = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* connect_button = nullptr;
    QLabel* status = nullptr;      // who the player is, or how connecting goes
    QLabel* activity = nullptr;    // the queue's time waited, the challenge out, the set watched
    QLabel* note = nullptr;        // the last thing that happened
    QFrame* offer = nullptr;       // an incoming challenge
    QLabel* offer_text = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* decline = nullptr;
    QTabWidget* tabs = nullptr;
    QTableWidget* players = nullptr;
    QTableWidget* sets = nullptr;
    QTableWidget* my_sets = nullptr;
    QPushButton* refresh_my_sets = nullptr;
    QPushButton* download = nullptr;
    QPushButton* quick_match = nullptr;
    QPushButton* challenge = nullptr;
    QPushButton* watch = nullptr;
    QPushButton* leave = nullptr;

    // The buttons' work.
    void ConnectClicked();
    void QuickMatchClicked();
    void ChallengeClicked();
    void WatchClicked();
    void DownloadClicked();

protected:
    void reject() override;  // Escape and the close button leave the server

private:
    void FillPlayers();
    void FillSets();
    void FillMySets();
    OnlineHost& host_;
    QTimer clock_;  // the time waited in the queue
};

// Choosing the character for an online set: the eight portraits; once both players have picked,
// both picks.
class ChooseDialog : public QDialog {
public:
    ChooseDialog(OnlineHost& host, QWidget* parent);
    void Refresh();

    std::array<QToolButton*, lobby::kCharacters> portraits{};
    QLabel* heading = nullptr;  // both players, left first
    QLabel* status = nullptr;
    QLabel* picks = nullptr;    // both portraits, once both have picked
    QPushButton* leave = nullptr;

protected:
    void reject() override;  // leaving the dialog leaves the set

private:
    OnlineHost& host_;
    QTimer clock_;  // the time left to choose
};

class OnlineHost {
public:
    enum class Stage { Off, Connecting, SigningIn, Lobby };

    OnlineHost(MainWindow& window, World& game, AudioHost& audio, const std::string& exe_dir);
    ~OnlineHost();  // leaves the server

    // "Game > Online...", also entered in `actions`.
    void AddMenu(QMenu* game_menu, std::map<QString, QAction*>& actions);
    // Opens the lobby window (window-modal, not blocking); the one already open if there is one.
    OnlineDialog* OpenLobby();
    // `quarvel2 --online HOST:PORT [--name NAME]`: the lobby with these filled in, connecting at
    // once when a name is given or remembered for that server.
    OnlineDialog* OpenFromCommandLine(const std::string& server, const std::string& name);

    // Connects and signs in (registers a name the first time). False with a sentence in error
    // when the address or name is not one.
    bool Connect(const std::string& server, const std::string& name, std::string& error);
    // Leaves the server (a set being chosen for is left, so the other player hears of it).
    void Leave();

    // The lobby's requests.
    void QuickMatch();
    void CancelQuickMatch();
    bool Challenge(const std::string& name);
    void CancelChallenge();
    void AnswerOffer(bool accept);  // the oldest challenge offered
    void Watch(uint64_t set);
    void StopWatching();
    void Choose(int chara);
    void LeaveSet();
    void ListMySets();
    bool Download(uint64_t set);

    // Handles the network; run by a timer of its own while connected.
    void Poll();

    // A set in the window (online_play.cpp). From the moment a set runs, the window shows and
    // plays its World; a set watched is shown from its first tick. The player's own game waits
    // meanwhile, untouched, and goes to the title afterwards; the lobby comes back.
    // The frame tick: true when a set shown took it.
    bool Tick();
    bool showing() const { return shown_ != Shown::None; }
    bool playing() const { return shown_ == Shown::Playing; }
    // The World the window shows: the set's, or the game's.
    World& Current();
    // A player's key pressed while playing (either key set plays the local side).
    void KeyDown(int vk);
    // A sound switch of the menu while a set is shown: it applies to the set's World and is kept
    // in the game's menu marks, which stay the player's.
    void SoundSwitch(void (*handler)(World&));
    // "Game > Leave Online Set": a set played is forfeited, a set watched is left.
    void LeaveShown();
    // The line under the picture and in the title while a set is shown: the opponent, the round
    // trip and the input delay, or the wait for the opponent; the players watched.
    std::string SetStatus() const;
    net::OnlineGame* set_game() const { return set_game_.get(); }
    net::OnlineWatch* set_watch() const { return set_watch_.get(); }
    // The last set shown, where it ended: its tick and its state hash (0, 0 when it did not
    // stand at its end, as a set left early).
    uint32_t last_ticks() const { return last_ticks_; }
    uint64_t last_hash() const { return last_hash_; }
    // The length of a set's tick (tests play faster; both players should use the same).
    int tick_ms = 50;

    Stage stage() const { return stage_; }
    bool busy() const { return stage_ != Stage::Off; }
    bool signed_in() const { return stage_ == Stage::Lobby; }
    const std::string& server() const { return server_; }  // host:port
    const std::string& name() const { return name_; }
    const lobby::RatingView& rating() const { return rating_; }
    uint32_t sets_played() const { return sets_played_; }
    const LobbyLists& lists() const { return lists_; }
    const std::deque<lobby::ChallengeOffer>& offers() const { return offers_; }
    const std::optional<lobby::ChallengeSent>& challenge_out() const { return sent_; }
    bool challenge_asked() const { return challenge_asked_; }  // sent, not answered yet
    bool looking() const { return looking_; }
    int waited_seconds() const;
    uint64_t watching() const { return watching_; }
    const std::optional<lobby::MatchFound>& match() const { return match_; }
    int my_choice() const { return my_choice_; }
    const std::optional<lobby::SetStart>& start() const { return start_; }
    int seconds_to_choose() const;
    // The last set's end, for its players and watchers: result and both rating changes.
    const std::optional<lobby::SetEnd>& last_end() const { return last_end_; }
    const std::string& last_result() const { return last_result_; }
    const std::vector<lobby::SetSummary>& my_sets() const { return my_sets_; }
    const ReplayDownload& download() const { return download_; }
    const std::string& downloaded() const { return downloaded_; }  // the path of the last replay downloaded
    const std::string& note() const { return note_; }
    // The names of a set's sides, as the lobby knows them.
    std::array<std::string, 2> SideNames() const;

    OnlineDialog* dialog() const { return dialog_; }
    ChooseDialog* choose_dialog() const { return choose_; }
    QMessageBox* message_box() const { return box_; }
    OnlineSettings& settings() { return settings_; }

    // What this game says it is (tests change it to be refused).
    lobby::Hello hello;
    // Where downloaded replays go; empty: the replay folder.
    std::string replays_dir;

    static constexpr int kConnectMs = 5000;   // the server answers this soon, or it does not answer
    static constexpr int kSignInMs = 10000;   // and lets the player in this soon
    static constexpr size_t kMaxOffers = 16;  // challenges shown at once; more wait for their lapse
    static constexpr int kChooseSeconds = 60;

private:
    enum class Shown { None, Playing, Watching };
    void PumpSet();
    void UpdateSet();
    void ShowSet(Shown how);
    void StepTurn();
    // Carries out what the set's World asked (its frames and sounds; the window stays the game's).
    void CarrySet();
    void FinishSet();
    void FinishWatch();
    // The own game back; and the lobby, when the player stays on the server.
    void EndShown(bool back_to_lobby);
    void Handle(const lobby::Message& m);
    void OnIdentity(const lobby::Identity& m);
    void OnChallengeClosed(const lobby::ChallengeClosed& m);
    void OnMatchFound(const lobby::MatchFound& m);
    void OnSetEnd(const lobby::SetEnd& m);
    void OnReplayData(const lobby::ReplayData& m);
    void OnError(lobby::ErrorCode code);
    void Send(const lobby::Message& m);
    // Before the player is in: the connection closes, the lobby stays open to try again.
    void Fail(const std::string& text);
    // After: the lobby closes and the game goes to the title.
    void Lost(const std::string& text);
    void CloseConnection(int linger_ms);
    void ForgetLobby();
    void ShowBox(const std::string& title, const std::string& text, bool warning, QWidget* parent);
    void Changed();

    MainWindow& window_;
    World& game_;
    AudioHost& audio_;
    std::string exe_dir_;
    OnlineSettings settings_;
    std::unique_ptr<net::LobbyClient> client_;
    Stage stage_ = Stage::Off;
    QTimer poll_;
    QElapsedTimer stage_clock_;
    std::string host_, server_, name_;
    bool registering_ = false;
    std::string goodbye_;  // why the server said it closes
    lobby::RatingView rating_;
    uint32_t sets_played_ = 0;
    LobbyLists lists_;
    std::deque<lobby::ChallengeOffer> offers_;
    std::optional<lobby::ChallengeSent> sent_;
    bool challenge_asked_ = false;
    bool looking_ = false;
    QElapsedTimer queue_clock_;
    uint64_t watching_ = 0;
    std::array<std::string, 2> watched_names_;
    std::optional<lobby::MatchFound> match_;
    int my_choice_ = -1;
    std::optional<lobby::SetStart> start_;
    QElapsedTimer choose_clock_;
    std::optional<lobby::SetEnd> last_end_;
    std::string last_result_;
    std::vector<lobby::SetSummary> my_sets_;
    ReplayDownload download_;
    std::string downloaded_;
    std::string note_;
    QPointer<OnlineDialog> dialog_;
    QPointer<ChooseDialog> choose_;
    QPointer<QMessageBox> box_;
    // The set played or watched (they hold client_, so they go before it).
    std::unique_ptr<net::OnlineGame> set_game_;
    std::unique_ptr<net::OnlineWatch> set_watch_;
    Shown shown_ = Shown::None;
    Screen screen_;      // the pictures of the set shown
    uint8_t latch_ = 0;  // local pad bits pressed since the last tick that ran
    bool music_ended_ = false;  // the device's report, kept until a tick takes it
    QTimer retry_;       // a stalled tick tries again soon, not a whole tick later
    QElapsedTimer title_clock_;
    bool title_waiting_ = false;
    uint32_t last_ticks_ = 0;
    uint64_t last_hash_ = 0;
};

}  // namespace quarvel::app
