// Replays in the window: every match played is recorded into the replay folder; "Game >
// Replays..." lists them; watching plays one in the main window on a World of its own, so the
// game underneath (its scene, high scores, records, unlocks, save file) is left exactly as it
// was and comes back when watching ends.
//
// Keys while watching: Space pause / go on, Right one tick (while paused), F fast forward
// (1x, 2x, 4x, 8x), R restart, Escape back to the game.
#pragma once
#include <QDialog>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "replay/replay.h"
#include "replay/store.h"
#include "platform/host.h"
#include "world_fwd.h"

class QEvent;
class QMenu;
class QTableWidget;
class QPushButton;

namespace quarvel::app {

class MainWindow;

class ReplayDialog : public QDialog {
public:
    ReplayDialog(const std::string& dir, QWidget* parent);
    void Reload();
    int Rows() const;
    QString Cell(int row, int column) const;
    void Select(int row);
    // The buttons' work, for the selected row.
    void ToggleKeep();
    void DeleteSelected();
    bool ExportSelected(const std::string& to);
    // Set by Watch (or a double click); the dialog closes with Accepted.
    std::string chosen;

private:
    const replay::Entry* Selected() const;
    void UpdateButtons();
    std::string dir_;
    std::vector<replay::Entry> entries_;
    QTableWidget* table_ = nullptr;
    QPushButton* watch_ = nullptr;
    QPushButton* keep_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* export_ = nullptr;
};

// Writes finished recordings into the folder and prunes it on a thread of its own: with thousands
// of replays in the folder that takes long enough to be seen as a stall at the end of a match.
class ReplayStorer {
public:
    ~ReplayStorer();
    void Add(std::string dir, replay::Replay r);
    // Removes what writes killed half-way left in the folder (see platform/write_file.h).
    void Tidy(std::string dir);
    // Returns once everything added so far is in the folder.
    void Flush();

private:
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::pair<std::string, std::optional<replay::Replay>>> jobs_;  // none: only tidy
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

class ReplayHost {
public:
    ReplayHost(MainWindow& window, World& game, AudioHost& audio, const std::string& exe_dir);
    ~ReplayHost();

    // The frame tick: true when it ran the replay being watched instead of the game.
    bool Tick();
    // Around the game's own tick (given the tick's input): records every match (not the demo)
    // into the folder.
    void BeforeGameTick(const TickInput& in);
    void AfterGameTick();
    // The window closes: a match being recorded is kept, marked abandoned.
    void KeepAbandoned();

    // "Game > Replays..."
    void AddMenu(QMenu* game_menu);
    void OpenList();
    // Starts watching; on a bad file says why on stderr and in a message box (when `box`).
    bool Watch(const std::string& path, bool box = true);
    void StopWatching();
    bool watching() const { return watch_ != nullptr; }
    // The World the frame tick runs now: the replay's while watching, else the game's.
    World& Current();
    // Keys go here first; true when they were the viewer's.
    bool HandleKey(QEvent* event);

    std::string dir;  // the replay folder; empty: nothing recorded
    // Sets dir, and tidies the folder of what killed writes left there.
    void SetFolder(const std::string& folder);
    // A match played elsewhere (a network set), stored with the window's own recordings.
    void Keep(replay::Replay r);
    // Returns once every match finished so far is in the folder.
    void FlushRecordings() { storer_.Flush(); }
    bool paused() const;
    int speed() const;

private:
    void UpdateTitle();
    // Carries out what the replay's world asked: its frames to the window, its sounds to the device.
    void CarryWatched();
    void StoreFinished();  // writes the recordings that ended
    struct Watching;
    MainWindow& window_;
    World& game_;
    AudioHost& audio_;
    std::string exe_dir_;
    replay::Recorder recorder_;
    std::unique_ptr<Watching> watch_;
    ReplayStorer storer_;  // last: it finishes its work before anything else goes
};

}  // namespace quarvel::app
