// Form1: the game's one window. It hosts the core: it presents the back buffer, runs the 50 ms
// timer, gathers keys, pads and mouse into each tick's input and mirrors the menu.
#pragma once
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "helpdialog.h"
#include "host_api.h"
#include "screen_fit.h"
#include "settings.h"
#include "view/canvas.h"
#include "view/screen.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;

namespace quarvel::app {

class AboutDialog;
class Controls;
class ControlsDialog;
class NetPlayHost;
class OnlineHost;
class ReplayHost;
class RulePanel;
class ScreenWidget;
class VolumeDialog;

// Shows another world's frames in a window, and nothing else of what that world asks: its menu
// marks, sizes and timer are not the window's (a replay watched, a network game).
class FramesOnly : public WindowHost {
public:
    explicit FramesOnly(WindowHost& to) : to_(to) {}
    void Present(const Picture& back, int dx, int dy) override { to_.Present(back, dx, dy); }
    void SetTimerInterval(int) override {}
    void SetClientSize(int, int) override {}
    void CloseMainWindow() override {}
    void SyncWidgets() override {}

private:
    WindowHost& to_;
};

class MainWindow : public QMainWindow, public WindowHost {
public:
    MainWindow(World& world, AudioHost& audio, const std::string& exe_dir, uint64_t seed);
    ~MainWindow() override;

    // WindowHost
    void Present(const Picture& back, int dx, int dy) override;
    void SetTimerInterval(int ms) override;
    void SetClientSize(int w, int h) override;
    void CloseMainWindow() override;
    void SyncWidgets() override;

    // What the game sees of the window in a tick: the application active (and not paused), the
    // window maximized, and the cursor in client pixels of the client area's size.
    bool IsActive() const;
    bool IsMaximized() const;
    int ClientWidth() const;
    int ClientHeight() const;
    void CursorPos(int& x, int& y) const;
    // Keys, clicks and pads on their way into the next tick.
    InputLatch& Latch() { return latch_; }
    // The pictures of the game shown in the window (a replay or a network game has its own).
    Screen& View() { return view_; }
    // Carries out what the last call into the game asked (CarryOut) through this window and its
    // sound device.
    void Carry();

    // The player's saved window size and sound switches, applied before the window is shown
    // (showing it maximized is the caller's), and the same read back for saving.
    void ApplySettings(const PlayerSettings& s);
    PlayerSettings CurrentSettings() const;

    QAction* Action(const QString& caption) const;
    // A copy of the frame last presented.
    QImage LastFrame() const;
    void Tick();  // one firing of Timer1
    // Start-up measurements: after the first frame is painted, print the CPU time used so far
    // on stdout and leave the event loop (nothing is saved).
    void ExitAfterFirstFrame() { exit_after_first_frame_ = true; }

    // Beyond the original (mainwindow_controls.cpp): full screen, the pause key, remapped keys
    // and gamepads.
    bool FullScreen() const { return fullscreen_; }
    void SetFullScreen(bool on);
    // Where the picture sits in full screen (in client pixels of the real widget).
    ScreenFit Fit() const;
    bool Paused() const;
    void TogglePause();
    // Opens "Option > Controls..." (window-modal; the game pauses while it is up).
    ControlsDialog* OpenControlsDialog();
    Controls& Input() { return *controls_; }
    ReplayHost& Replays() { return *replays_; }
    NetPlayHost& NetPlay() { return *netplay_; }
    OnlineHost& Online() { return *online_; }

    // Beyond the original (mainwindow_help.cpp): How to Play, key hints, volume, difficulty.
    // "Help > How to Play" (F1) and "Help > Keys" (window-modal; the game pauses while they are up).
    HelpDialog* OpenHelp(HelpDialog::Page page);
    HelpDialog* Help() const { return help_; }  // the one open, or null
    // "Option > Volume..." (window-modal; the game pauses while it is up).
    VolumeDialog* OpenVolumeDialog();
    // "Option > Difficulty": the rule panel's Level, 0 VeryEasy .. 4 VeryHard.
    void SetLevel(int level);
    // The keys that act now, as the status line under the picture shows them.
    QString KeyHint() const;
    // A menu of the menu bar is open (the game waits, as when the window loses the foreground).
    bool MenuOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ScreenWidget;
    void BuildMenu();
    void ApplyClientSize();
    int ChromeHeight() const;
    void KeepOnScreen();
    void InitControls();
    bool PadsAccepted() const;
    bool WindowKey(QKeyEvent* k);  // pause and full-screen keys; true when taken
    void ApplyControlsDialog(int result);
    void FinishLeavingFullScreen();
    void PlacePanel();
    void WarmMatchPictures();  // decodes one stage or character sheet not decoded yet
    void AddDifficultyAndVolume(QMenu* option);
    void ApplyPlayerChoices(const PlayerSettings& s);  // volume, difficulty, How to Play seen
    void AddHelp(QMenu* help);
    void UpdateMenuState();
    void UpdateKeyHint();
    // After a menu or a dialog that held the game closes: the next tick comes at the usual pace.
    void ResumeIfFree();
    bool Holding() const;  // a menu or a help or volume window holds the game

    World& world_;
    AudioHost& audio_;
    Screen view_;  // the game's pictures
    InputLatch latch_;
    ScreenWidget* screen_ = nullptr;
    RulePanel* panel_ = nullptr;
    std::unique_ptr<AboutDialog> about_;
    std::unique_ptr<ReplayHost> replays_;  // recording every match, and watching replays
    std::unique_ptr<NetPlayHost> netplay_;  // network VS: a session's World shown instead of the game
    std::unique_ptr<OnlineHost> online_;    // the online server's lobby
    QTimer timer_;
    QTimer pause_poll_;  // reads the pads while paused, so Start resumes at once
    const Picture* back_ = nullptr;  // the back buffer last presented
    QImage converted_;               // its opaque copy, for surfaces that need one
    int dx_ = 0, dy_ = 0;
    int client_w_ = 640, client_h_ = 448;  // the chosen client size
    int seen_w_ = 640, seen_h_ = 448;      // the client size last reported to the game
    bool closing_ = false;
    bool canvas_prepared_ = false;
    bool bgm_wanted_ = true;  // the player's choice, kept when music cannot play on this machine
    bool exit_after_first_frame_ = false;
    std::map<QString, QAction*> actions_;
    std::unique_ptr<Controls> controls_;
    ControlsDialog* controls_dialog_ = nullptr;
    bool fullscreen_ = false;
    bool leaving_fullscreen_ = false;  // the window is still settling back to its size
    bool was_maximized_ = false;
    QPoint windowed_pos_;
    // mainwindow_help.cpp
    QPointer<HelpDialog> help_;
    QPointer<VolumeDialog> volume_;
    QLabel* hint_ = nullptr;
    int effects_volume_ = 100, music_volume_ = 100;
    bool help_seen_ = false;
};

}  // namespace quarvel::app
