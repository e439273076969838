#include "mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

#include "aboutdialog.h"
#include "backbuffer.h"
#include "controls.h"
#include "controlsdialog.h"
#include "fatal.h"
#include "host_api.h"
#include "netplay.h"
#include "online.h"
#include "replays.h"
#include "rulepanel.h"
#include "sdl_audio.h"
#include "world_host.h"

namespace quarvel::app {

// The client area: the back buffer stretched with nearest-neighbour sampling.
class ScreenWidget : public QWidget {
public:
    explicit ScreenWidget(MainWindow* owner) : QWidget(owner), owner_(owner) {
        // Paint over the old picture rather than clearing it: a shaken frame leaves the
        // uncovered strip as it was.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (owner_->back_ == nullptr) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The surface Qt paints the widget into: usually an RGB32 image, which takes the back
        // buffer as it is.
        const QPaintDevice* surface = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
        const bool wrap = surface != nullptr && surface->devType() == QInternal::Image &&
                          TakesWrappedBuffer(static_cast<const QImage*>(surface)->format());
        QImage image;
        if (wrap) {
            image = WrapBackBuffer(*owner_->back_);
        } else {
            ConvertBackBuffer(*owner_->back_, owner_->converted_);
            image = owner_->converted_;
        }
        if (image.isNull()) return;
        if (owner_->fullscreen_) {
            // Whole game pixels, centred on black.
            const ScreenFit f = owner_->Fit();
            p.fillRect(rect(), Qt::black);
            p.drawImage(QRect(f.x + owner_->dx_, f.y + owner_->dy_, f.w, f.h), image);
            return;
        }
        p.drawImage(QRect(owner_->dx_, owner_->dy_, width(), height()), image);
    }
    void mousePressEvent(QMouseEvent*) override {
        // The mouse is not sent in a network game.
        if (ShellOf(owner_->world_).MainEnabled && !owner_->replays_->watching() && !owner_->netplay_->busy() &&
            !owner_->online_->showing())
            owner_->latch_.Click();
    }

private:
    MainWindow* owner_;
};

MainWindow::MainWindow(World& world, AudioHost& audio, const std::string& exe_dir, uint64_t seed)
    : world_(world), audio_(audio) {
    setWindowTitle("Quarvel2");
    screen_ = new ScreenWidget(this);
    setCentralWidget(screen_);
    panel_ = new RulePanel(world_, screen_);
    panel_->carry = [this] { Carry(); };
    // Owned by the window, so it stays above it (the frozen game) and goes with it.
    about_ = std::make_unique<AboutDialog>(world_, this);
    about_->carry = [this] { Carry(); };
    replays_ = std::make_unique<ReplayHost>(*this, world_, audio_, exe_dir);
    replays_->SetFolder(replay::ReplaysDir());
    netplay_ = std::make_unique<NetPlayHost>(*this, world_, audio_, exe_dir);
    online_ = std::make_unique<OnlineHost>(*this, world_, audio_, exe_dir);
    BuildMenu();
    // The status line under the picture names the keys that act now.
    hint_ = new QLabel(statusBar());
    hint_->setObjectName("KeyHint");
    statusBar()->addWidget(hint_, 1);
    statusBar()->setSizeGripEnabled(false);

    formcreate(world_, exe_dir, seed);
    Carry();

    ApplyClientSize();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    // Key preview: the window sees every key first, even while a panel control has focus.
    qApp->installEventFilter(this);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(50);
    InitControls();
    SyncWidgets();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    online_.reset();   // the server hears that the player left
    netplay_.reset();  // a session still up says goodbye while the window is whole
}

void MainWindow::Carry() { CarryOut(world_, *this, audio_, &view_.imgall); }

void MainWindow::BuildMenu() {
    auto add = [this](QMenu* menu, const QString& caption, void (*handler)(World&), bool checkable = false) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, handler] {
            // The sound switches also reach a network game's World; they stay the player's.
            if (handler == menuseonclick || handler == menubgmonclick) {
                if (online_->showing()) online_->SoundSwitch(handler);
                else netplay_->SoundSwitch(handler);
            } else {
                handler(world_);
                Carry();
            }
        });
        actions_[caption] = a;
        return a;
    };
    QMenu* game = menuBar()->addMenu("Game");
    add(game, "Title", menutitleclick);
    game->addSeparator();
    add(game, "1P Mode", Menu1pClick);
    add(game, "VS Mode", MenuVsClick);
    // The mode select's own word; "Plactice" stays the command's name (headless scripts, replays).
    actions_["Plactice"] = add(game, "Practice", MenuPlacticeClick);
    game->addSeparator();
    add(game, "Record", MenuRecordsClick);
    replays_->AddMenu(game);
    actions_["Replays..."] = game->actions().back();
    netplay_->AddMenu(game, actions_);
    online_->AddMenu(game, actions_);
    game->addSeparator();
    add(game, "Exit", menuexit);
    QMenu* option = menuBar()->addMenu("Option");
    add(option, "Rule", menuruleClick);
    AddDifficultyAndVolume(option);
    actions_["Controls..."] = option->addAction("Controls...", this, [this] { OpenControlsDialog(); });
    option->addSeparator();
    QMenu* screen = option->addMenu("Screen");
    actions_["Screen"] = screen->menuAction();
    add(screen, "Small", menuscreensmall, true);
    add(screen, "Normal", menuscreennormal, true);
    add(screen, "Large", menuscreenlarge, true);
    screen->addSeparator();
    QAction* full = screen->addAction("Full Screen", this, [this] { SetFullScreen(!fullscreen_); });
    full->setCheckable(true);
    actions_["Full Screen"] = full;
    QMenu* sound = option->addMenu("Sound");
    actions_["Sound"] = sound->menuAction();
    add(sound, "SE ON", menuseonclick, true);
    add(sound, "BGM ON", menubgmonclick, true);
    QMenu* help = menuBar()->addMenu("Help");
    AddHelp(help);
    add(help, "About Quarvel2...", MenuAboutClick);
}

QAction* MainWindow::Action(const QString& caption) const {
    auto it = actions_.find(caption);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::Tick() {
    // What the last tick left: which menu items do something now, which keys act.
    UpdateMenuState();
    UpdateKeyHint();
    // A replay being watched takes the tick; the player's own game waits.
    if (replays_->Tick()) return;
    // Pads, like keys, set their bits before the frame reads them.
    controls_->pads.Poll(*controls_, PadsAccepted());
    // So does a network game, with the local player's pad bits.
    if (netplay_->Tick()) return;
    // And a set of the online server, played or watched.
    if (online_->Tick()) return;
    TickInput in = latch_.Take();
    in.active = IsActive();
    in.maximized = IsMaximized();
    in.about = ShellOf(world_).AboutVisible;
    in.music_ended = audio_.TakeMusicEnded();
    replays_->BeforeGameTick(in);
    {
        ShownBy shown(world_, &view_);
        formtimer(world_, in);
    }
    replays_->AfterGameTick();
    Carry();
    // Step 10 of the tick: where the mouse is now, for the next tick and for clicks until then.
    int x = 0, y = 0;
    CursorPos(x, y);
    latch_.SetCursor(x, y, ClientWidth(), ClientHeight());
    if (view_.CanvasMissing && !closing_) {
        // Only a canvas that cannot be loaded ends the game by itself; say so where the player
        // looks, then end (closing the box ends the run with exit code 1).
        closing_ = true;
        timer_.stop();
        ShowFatalError(this, MissingCanvasText(CanvasPath(world_)));
    }
}

// The pause key and the controls dialog pause the game exactly as losing the foreground does.
bool MainWindow::IsActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive && !Paused();
}
bool MainWindow::IsMaximized() const { return isMaximized(); }
// In full screen the game sees the scaled picture as its client area, so the mouse maps
// through the same scale and offset.
int MainWindow::ClientWidth() const { return fullscreen_ ? Fit().w : screen_->width(); }
int MainWindow::ClientHeight() const { return fullscreen_ ? Fit().h : screen_->height(); }

void MainWindow::CursorPos(int& x, int& y) const {
    QPoint p = screen_->mapFromGlobal(QCursor::pos());
    if (fullscreen_) p -= QPoint(Fit().x, Fit().y);
    x = p.x();
    y = p.y();
}

void MainWindow::Present(const Picture& back, int dx, int dy) {
    // Painted straight from the back buffer, at once; between ticks it holds this frame.
    back_ = &back;
    dx_ = dx;
    dy_ = dy;
    screen_->repaint();
    if (!canvas_prepared_) {
        // Start-up work that no tick should pay for and the first frame need not wait for: done
        // between this frame and the next tick.
        canvas_prepared_ = true;
        QTimer::singleShot(0, this, [this] { PrepareCanvas(view_, world_); });
    }
    // Between this frame and the next tick: a picture the next match set-up will need, decoded
    // now rather than within the set-up's tick; else one the demo or a later match may pick.
    QTimer::singleShot(0, this, [this] {
        if (WarmPictures(world_, 1) == 0) WarmMatchPictures();
    });
    if (exit_after_first_frame_) {
        exit_after_first_frame_ = false;
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        const double ms = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                          double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
        std::printf("first frame after %.3f ms of CPU\n", ms);
        std::fflush(stdout);
        QTimer::singleShot(0, this, [] { QApplication::exit(0); });
    }
}

void MainWindow::WarmMatchPictures() {
    // Every stage and every character sheet, one per idle gap: the demo picks them at random, so
    // decoded on first use they would arrive a few at a time all through the first hour (the
    // resident size growing with them) and cost their set-up's tick; all of them are 4 MB.
    for (int i = 0; i < 8; ++i)
        for (Pic p : {Pic(int(Pic::imgstg0) + i), Pic(int(Pic::imgkez0) + i)})
            if (!PictureDecoded(p)) {
                GetPicture(p);
                return;
            }
}

QImage MainWindow::LastFrame() const {
    if (back_ == nullptr) return {};
    return WrapBackBuffer(*back_).copy();
}

void MainWindow::SetTimerInterval(int ms) {
    if (timer_.interval() != ms) timer_.setInterval(ms);
}

int MainWindow::ChromeHeight() const {
    // The client area is the central widget; the menu bar sits above it, the status line below.
    const int bars = menuBar()->sizeHint().height() + (hint_ ? statusBar()->sizeHint().height() : 0);
    if (!isVisible()) return bars;
    const int measured = height() - screen_->height();
    return measured > 0 ? measured : bars;
}

void MainWindow::ApplyClientSize() {
    if (isMaximized() || fullscreen_) return;
    resize(client_w_, client_h_ + ChromeHeight());
    KeepOnScreen();
}

void MainWindow::KeepOnScreen() {
    // A window grown past the edge of its screen is moved back onto that same screen, rather than
    // left for the window system to push onto another one.
    QScreen* s = screen();
    if (!s || !isVisible()) return;
    const QRect avail = s->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize want = QSize(client_w_, client_h_ + ChromeHeight()) + (frame.size() - geometry().size());
    QPoint p = frame.topLeft();
    p.setX(std::max(avail.left(), std::min(p.x(), avail.right() + 1 - want.width())));
    p.setY(std::max(avail.top(), std::min(p.y(), avail.bottom() + 1 - want.height())));
    if (p != frame.topLeft()) move(p);
}

void MainWindow::ApplySettings(const PlayerSettings& s) {
    switch (s.screen) {
        case PlayerSettings::Screen::Small: menuscreensmall(world_); break;
        case PlayerSettings::Screen::Large: menuscreenlarge(world_); break;
        case PlayerSettings::Screen::Normal: break;  // the size at start
    }
    if (!s.se_on && ShellOf(world_).menu.SeOnChecked) menuseonclick(world_);
    if (!s.bgm_on && ShellOf(world_).menu.BgmOnChecked) menubgmonclick(world_);
    Carry();
    bgm_wanted_ = s.bgm_on;
    ApplyPlayerChoices(s);
}

PlayerSettings MainWindow::CurrentSettings() const {
    PlayerSettings s;
    // The chosen size, also while maximized (the menu marks are cleared then).
    s.screen = client_w_ == 320 ? PlayerSettings::Screen::Small
               : client_w_ == 960 ? PlayerSettings::Screen::Large
                                  : PlayerSettings::Screen::Normal;
    s.maximized = isMaximized();
    s.se_on = ShellOf(world_).menu.SeOnChecked;
    s.bgm_on = ShellOf(world_).menu.BgmOnEnabled ? ShellOf(world_).menu.BgmOnChecked : bgm_wanted_;
    s.effects_volume = effects_volume_;
    s.music_volume = music_volume_;
    s.level = PanelOf(world_).UpDown1;
    s.help_seen = help_seen_;
    return s;
}

void MainWindow::SetClientSize(int w, int h) {
    if (isMaximized()) return;
    client_w_ = w;
    client_h_ = h;
    // A size the game chose: the window system may report it later, and that report must not
    // clear the check mark the menu command has set.
    seen_w_ = w;
    seen_h_ = h;
    ApplyClientSize();
}

void MainWindow::CloseMainWindow() { close(); }

void MainWindow::SyncWidgets() {
    const MenuState& m = ShellOf(world_).menu;
    auto set = [this](const char* caption, bool checked) {
        if (QAction* a = Action(caption)) a->setChecked(checked);
    };
    set("Small", m.SmallChecked);
    set("Normal", m.NormalChecked);
    set("Large", m.LargeChecked);
    set("SE ON", m.SeOnChecked);
    set("BGM ON", m.BgmOnChecked);
    if (QAction* a = Action("BGM ON")) a->setEnabled(m.BgmOnEnabled);
    if (QAction* a = Action("Screen")) a->setEnabled(m.ScreenEnabled);
    if (QAction* a = Action("Full Screen")) a->setChecked(fullscreen_);
    if (panel_) panel_->SyncFromWorld();
    if (about_) about_->SyncFromWorld();
    // While the About box is up the window takes no input, but keeps presenting.
    menuBar()->setEnabled(ShellOf(world_).MainEnabled);
    screen_->setEnabled(ShellOf(world_).MainEnabled);
    // A network game: nothing that would change the simulation, nothing that would hold it.
    const bool online_set = online_ && online_->showing();
    const bool session = (netplay_ && netplay_->busy()) || online_set;
    for (const char* caption : {"Title", "1P Mode", "VS Mode", "Practice", "Record", "Replays...", "Network VS...",
                                "Online...", "Rule", "Controls...", "About Quarvel2..."})
        if (QAction* a = Action(caption)) a->setEnabled(!session);
    if (QAction* a = Action("Leave Network VS")) a->setEnabled(session && !online_set);
    if (QAction* a = Action("Leave Online Set")) a->setEnabled(online_set);
    if (session && panel_) panel_->hide();
    UpdateMenuState();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && replays_->HandleKey(event)) return true;  // the replay viewer's keys
        // Only keys aimed at this window (or the rule panel on it), and not while the About
        // box holds it.
        if (w && w->window() == this && ShellOf(world_).MainEnabled) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress && WindowKey(k)) return true;
            // A player's key, remapped or not, reaches the game as that player's original key.
            const int vk = controls_ ? controls_->keys.VirtualKey(k->key()) : -1;
            if (vk >= 0 && netplay_->playing()) {
                // Latched until the session's next tick takes it.
                if (event->type() == QEvent::KeyPress) netplay_->KeyDown(vk);
            } else if (vk >= 0 && online_->showing()) {
                // Likewise in an online set; a set watched takes no keys.
                if (event->type() == QEvent::KeyPress) online_->KeyDown(vk);
            } else if (vk >= 0) {
                if (event->type() == QEvent::KeyPress) latch_.KeyDown(vk);
                else if (!k->isAutoRepeat()) latch_.KeyUp(vk);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);  // never swallow the key
}

void MainWindow::closeEvent(QCloseEvent* event) {
    timer_.stop();
    netplay_->Leave();  // the opponent hears of it at once
    online_->Leave();
    replays_->KeepAbandoned();  // a match left by closing the window is kept, like one left by a menu
    formclose(world_);
    RequestsOf(world_) = HostRequests{};  // the window is going: nothing more is carried out
    about_->hide();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (fullscreen_ || leaving_fullscreen_) {
        // The game keeps the size it knew; full screen only changes where the picture sits.
        PlacePanel();
        if (leaving_fullscreen_) FinishLeavingFullScreen();
        return;
    }
    if (isMaximized() || isFullScreen()) {
        // Only a real change of the client size counts (showing the window the first time does not).
        if (screen_->width() != seen_w_ || screen_->height() != seen_h_) {
            seen_w_ = screen_->width();
            seen_h_ = screen_->height();
            formresize(world_);
            Carry();
        }
        return;
    }
    // A window at its fixed size changes size only through SetClientSize, a size the game chose
    // itself. A real window manager reports those sizes later, one step at a time (a shrink
    // passes through width-then-height); telling the game of them would clear the check mark
    // the menu has just set.
    seen_w_ = client_w_;
    seen_h_ = client_h_;
    // Not resizable by dragging: it snaps back to its size.
    if (screen_->width() != client_w_ || screen_->height() != client_h_) {
        QTimer::singleShot(0, this, [this] { ApplyClientSize(); });
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (fullscreen_ || leaving_fullscreen_) return;
    if (event->type() == QEvent::WindowStateChange && (screen_->width() != seen_w_ || screen_->height() != seen_h_)) {
        seen_w_ = screen_->width();
        seen_h_ = screen_->height();
        formresize(world_);
        Carry();
    }
}

}  // namespace quarvel::app
