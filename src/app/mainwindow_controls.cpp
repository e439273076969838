// The main window's controls beyond the original: full screen, the pause key, the controls
// dialog with remapped keys, and gamepads.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include "controls.h"
#include "controlsdialog.h"
#include "mainwindow.h"
#include "netplay.h"
#include "online.h"
#include "rulepanel.h"
#include "host_api.h"
#include "world_host.h"

namespace quarvel::app {

void MainWindow::InitControls() {
    controls_ = std::make_unique<Controls>(latch_);
    controls_->settings = LoadControlsSettings();
    controls_->keys = controls_->settings.keys;
    controls_->pads.SetPreferred(controls_->settings.pad_guids);
    controls_->on_start = [this] { TogglePause(); };
    // Paused, the tick comes once a second; Start is read in between so that it resumes at once.
    connect(&pause_poll_, &QTimer::timeout, this, [this] {
        if (controls_->paused) controls_->pads.Poll(*controls_, PadsAccepted());
    });
    // Once the window is on screen.
    if (controls_->settings.fullscreen) QTimer::singleShot(0, this, [this] { SetFullScreen(true); });
}

bool MainWindow::PadsAccepted() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive && ShellOf(world_).MainEnabled &&
           !controls_->dialog_open;
}

bool MainWindow::Paused() const { return controls_ && (controls_->paused || controls_->dialog_open || Holding()); }

void MainWindow::TogglePause() {
    if (!ShellOf(world_).MainEnabled) return;  // the About box holds the window
    if (netplay_->playing()) return;        // a network game cannot wait for one side
    if (online_->showing()) return;         // nor can an online set, played or watched live
    controls_->paused = !controls_->paused;
    if (controls_->paused) pause_poll_.start(50);
    else pause_poll_.stop();
    // The paused timer runs once a second; the first frame after it comes at the usual pace.
    if (!Paused() && timer_.interval() != 50) timer_.start(50);
}

bool MainWindow::WindowKey(QKeyEvent* k) {
    const int key = k->key();
    const bool alt_enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && (k->modifiers() & Qt::AltModifier);
    if (key == Qt::Key_F11 || alt_enter) {
        if (!k->isAutoRepeat()) SetFullScreen(!fullscreen_);
        return true;
    }
    if (key == Qt::Key_Escape && fullscreen_) {
        if (!k->isAutoRepeat()) SetFullScreen(false);
        return true;
    }
    if (key == Qt::Key_P || key == Qt::Key_Pause) {
        if (!k->isAutoRepeat()) TogglePause();
        return true;
    }
    if (key == Qt::Key_F1) {
        if (!k->isAutoRepeat()) OpenHelp(HelpDialog::Page::HowToPlay);
        return true;
    }
    return false;
}

ScreenFit MainWindow::Fit() const { return FitPicture(centralWidget()->width(), centralWidget()->height()); }

void MainWindow::PlacePanel() {
    // The rule panel covers the top-left of the picture wherever the picture is.
    if (panel_) panel_->move(fullscreen_ ? QPoint(Fit().x, Fit().y) : QPoint(0, 0));
}

void MainWindow::SetFullScreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    if (on) {
        was_maximized_ = isMaximized();
        leaving_fullscreen_ = false;
        windowed_pos_ = pos();
        menuBar()->hide();
        if (hint_) statusBar()->hide();
        showFullScreen();
        // Also where no window manager does it for us.
        if (QScreen* s = screen()) setGeometry(s->geometry());
    } else {
        leaving_fullscreen_ = true;
        menuBar()->show();
        if (hint_) statusBar()->show();
        if (was_maximized_) {
            showMaximized();
        } else {
            showNormal();
            ApplyClientSize();
            move(windowed_pos_);
        }
        // The window system may take a moment to give the old size back; the game keeps the
        // size it knew meanwhile and hears of a real change only afterwards.
        QTimer::singleShot(1000, this, [this] {
            if (!leaving_fullscreen_) return;
            leaving_fullscreen_ = false;
            if (centralWidget()->width() != seen_w_ || centralWidget()->height() != seen_h_) {
                seen_w_ = centralWidget()->width();
                seen_h_ = centralWidget()->height();
                formresize(world_);
                Carry();
            }
        });
        FinishLeavingFullScreen();
    }
    PlacePanel();
    controls_->settings.fullscreen = on;
    SaveControlsSettings(controls_->settings);
    SyncWidgets();
    centralWidget()->update();
}

void MainWindow::FinishLeavingFullScreen() {
    if (centralWidget()->width() == seen_w_ && centralWidget()->height() == seen_h_) leaving_fullscreen_ = false;
}

ControlsDialog* MainWindow::OpenControlsDialog() {
    if (controls_dialog_) return controls_dialog_;
    if (!ShellOf(world_).MainEnabled) return nullptr;
    controls_dialog_ = new ControlsDialog(this, controls_->keys, controls_->pads.Pads(),
                                          {PanelOf(world_).CheckBox1, PanelOf(world_).CheckBox2});
    controls_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    controls_->dialog_open = true;
    connect(controls_dialog_, &QDialog::finished, this, [this](int result) { ApplyControlsDialog(result); });
    controls_dialog_->open();
    return controls_dialog_;
}

void MainWindow::ApplyControlsDialog(int result) {
    if (result == QDialog::Accepted && controls_dialog_) {
        Controls& c = *controls_;
        c.keys = controls_dialog_->Keys();
        const auto choice = controls_dialog_->PadChoice();
        const auto before = c.pads.Pads();
        for (const PadInfo& pad : before)
            if (pad.player >= 0 && pad.id != choice[0] && pad.id != choice[1]) c.pads.Assign(c, pad.id, -1);
        for (int p = 0; p < 2; ++p)
            if (choice[size_t(p)] >= 0) c.pads.Assign(c, choice[size_t(p)], p);
        // Sides are remembered by the pads' GUIDs; with no pad plugged in nothing was chosen.
        if (!before.empty()) {
            std::array<std::string, 2> guids;
            for (const PadInfo& pad : c.pads.Pads())
                if (pad.player >= 0) guids[size_t(pad.player)] = pad.guid;
            c.pads.SetPreferred(guids);
        }
        c.settings.keys = c.keys;
        c.settings.pad_guids = c.pads.Preferred();
        SaveControlsSettings(c.settings);
        if (help_) help_->SetKeys(c.keys);
    }
    controls_->dialog_open = false;
    controls_dialog_ = nullptr;  // deletes itself on close
}

}  // namespace quarvel::app
