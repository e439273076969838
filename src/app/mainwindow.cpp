#include "mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "aboutdialog.h"
#include "replays.h"
#include "rulepanel.h"
#include "sdl_audio.h"
#include "shell/frame.h"
#include "shell/input.h"
#include "shell/present.h"
#include "shell/sound.h"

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
        if (owner_->frame_.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(owner_->dx_, owner_->dy_, width(), height()), owner_->frame_);
    }
    void mousePressEvent(QMouseEvent*) override {
        if (owner_->world_.shell.MainEnabled && !owner_->replays_->watching()) formmousedown(owner_->world_);
    }

private:
    MainWindow* owner_;
};

namespace {

// Qt key to the old virtual-key code the pads are mapped by; -1 for keys the game ignores.
int VirtualKey(int key) {
    switch (key) {
        case Qt::Key_Shift: return VkShift;
        case Qt::Key_Control: return VkControl;
        case Qt::Key_Left: return VkLeft;
        case Qt::Key_Up: return VkUp;
        case Qt::Key_Right: return VkRight;
        case Qt::Key_Down: return VkDown;
        default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    return -1;
}

}  // namespace

MainWindow::MainWindow(World& world, AudioHost& audio, const std::string& exe_dir, uint64_t seed)
    : world_(world), audio_(audio) {
    setWindowTitle("Quarvel2");
    screen_ = new ScreenWidget(this);
    setCentralWidget(screen_);
    panel_ = new RulePanel(world_, screen_);
    about_ = std::make_unique<AboutDialog>(world_, nullptr);
    replays_ = std::make_unique<ReplayHost>(*this, world_, audio_, exe_dir);
    replays_->dir = replay::ReplaysDir();
    BuildMenu();

    world_.window = this;
    world_.audio = &audio_;
    formcreate(world_, exe_dir, seed);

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
    SyncWidgets();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    world_.window = &world_.null_window;
    world_.audio = &world_.null_audio;
}

void MainWindow::BuildMenu() {
    auto add = [this](QMenu* menu, const QString& caption, void (*handler)(World&), bool checkable = false) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, handler] { handler(world_); });
        actions_[caption] = a;
        return a;
    };
    QMenu* game = menuBar()->addMenu("Game");
    add(game, "Title", menutitleclick);
    game->addSeparator();
    add(game, "1P Mode", Menu1pClick);
    add(game, "VS Mode", MenuVsClick);
    add(game, "Plactice", MenuPlacticeClick);
    game->addSeparator();
    add(game, "Record", MenuRecordsClick);
    replays_->AddMenu(game);
    game->addSeparator();
    add(game, "Exit", menuexit);
    QMenu* option = menuBar()->addMenu("Option");
    add(option, "Rule", menuruleClick);
    option->addSeparator();
    QMenu* screen = option->addMenu("Screen");
    actions_["Screen"] = screen->menuAction();
    add(screen, "Small", menuscreensmall, true);
    add(screen, "Normal", menuscreennormal, true);
    add(screen, "Large", menuscreenlarge, true);
    QMenu* sound = option->addMenu("Sound");
    actions_["Sound"] = sound->menuAction();
    add(sound, "SE ON", menuseonclick, true);
    add(sound, "BGM ON", menubgmonclick, true);
    QMenu* help = menuBar()->addMenu("Help");
    add(help, "About Quarvel2...", MenuAboutClick);
}

QAction* MainWindow::Action(const QString& caption) const {
    auto it = actions_.find(caption);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::Tick() {
    audio::PollAudio(audio_, replays_->Current());
    if (replays_->Tick()) return;
    replays_->BeforeGameTick();
    formtimer(world_);
    replays_->AfterGameTick();
    if (world_.shell.TerminateRequested && !closing_) {
        closing_ = true;
        QApplication::exit(1);
    }
}

bool MainWindow::IsActive() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }
bool MainWindow::IsMaximized() const { return isMaximized(); }
int MainWindow::ClientWidth() const { return screen_->width(); }
int MainWindow::ClientHeight() const { return screen_->height(); }

void MainWindow::CursorPos(int& x, int& y) const {
    const QPoint p = screen_->mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
}

void MainWindow::Present(const Picture& back, int dx, int dy) {
    if (frame_.width() != back.w || frame_.height() != back.h) frame_ = QImage(back.w, back.h, QImage::Format_RGB32);
    for (int y = 0; y < back.h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(frame_.scanLine(y));
        const uint32_t* src = &back.px[size_t(y) * size_t(back.w)];
        for (int x = 0; x < back.w; ++x) line[x] = 0xFF000000u | src[x];
    }
    dx_ = dx;
    dy_ = dy;
    screen_->repaint();
}

void MainWindow::SetTimerInterval(int ms) {
    if (timer_.interval() != ms) timer_.setInterval(ms);
}

int MainWindow::ChromeHeight() const {
    // The client area is the central widget; the menu bar sits above it.
    if (!isVisible()) return menuBar()->sizeHint().height();
    const int measured = height() - screen_->height();
    return measured > 0 ? measured : menuBar()->sizeHint().height();
}

void MainWindow::ApplyClientSize() {
    if (!isMaximized()) resize(client_w_, client_h_ + ChromeHeight());
}

void MainWindow::SetClientWidth(int w) {
    if (isMaximized()) return;
    client_w_ = w;
    ApplyClientSize();
    // The window system may report the new size later; the game hears of it now, so the menu
    // handler's check mark, set after this, stays.
    if (seen_w_ != w) {
        seen_w_ = w;
        formresize(world_);
    }
}

void MainWindow::SetClientHeight(int h) {
    if (isMaximized()) return;
    client_h_ = h;
    ApplyClientSize();
    if (seen_h_ != h) {
        seen_h_ = h;
        formresize(world_);
    }
}

void MainWindow::CloseMainWindow() { close(); }

void MainWindow::SyncWidgets() {
    const MenuState& m = world_.shell.menu;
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
    if (panel_) panel_->SyncFromWorld();
    if (about_) about_->SyncFromWorld();
    // While the About box is up the window takes no input, but keeps presenting.
    menuBar()->setEnabled(world_.shell.MainEnabled);
    screen_->setEnabled(world_.shell.MainEnabled);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && replays_->HandleKey(event)) return true;  // the replay viewer's keys
        // Only keys aimed at this window (or the rule panel on it), and not while the About
        // box holds it.
        if (w && w->window() == this && world_.shell.MainEnabled) {
            auto* k = static_cast<QKeyEvent*>(event);
            const int vk = VirtualKey(k->key());
            if (vk >= 0) {
                if (event->type() == QEvent::KeyPress) formkeydown(world_, vk);
                else if (!k->isAutoRepeat()) formkeyup(world_, vk);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);  // never swallow the key
}

void MainWindow::closeEvent(QCloseEvent* event) {
    timer_.stop();
    formclose(world_);
    about_->hide();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Only a real change of the client size counts (showing the window the first time does not).
    if (screen_->width() != seen_w_ || screen_->height() != seen_h_) {
        seen_w_ = screen_->width();
        seen_h_ = screen_->height();
        formresize(world_);
    }
    // Not resizable by dragging: anything but a maximized window snaps back to its size.
    if (!isMaximized() && !isFullScreen()) {
        if (screen_->width() != client_w_ || screen_->height() != client_h_) {
            QTimer::singleShot(0, this, [this] { ApplyClientSize(); });
        }
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (screen_->width() != seen_w_ || screen_->height() != seen_h_)) {
        seen_w_ = screen_->width();
        seen_h_ = screen_->height();
        formresize(world_);
    }
}

}  // namespace quarvel::app
