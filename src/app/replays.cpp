/*
 * Lists, stores, records and plays back replays. ReplayDialog reads the folder through
 * replay::List into entries_, whose indices match the table's rows, so each button acts on the
 * entry under the current row, and Keep and Delete reload the list afterward. ReplayStorer queues
 * write and tidy jobs under one mutex for a worker thread that the first job starts; Flush waits
 * on idle_ until the queue is empty and no job is in hand. ReplayHost feeds the game's ticks to
 * the recorder and hands finished recordings to the storer. While watch_ is set, it runs a replay
 * on a World and Screen of its own, steered by HandleKey and shown through CarryWatched.
 */
#include "replays.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iostream>

#include "mainwindow.h"
#include "platform/write_file.h"
#include "shell/frame.h"
#include "shell/sound.h"
#include "world_host.h"

namespace quarvel::app {

// ---- The list ----

ReplayDialog::ReplayDialog(const std::string& dir, QWidget* parent) : QDialog(parent), dir_(dir) {
    setWindowTitle("Replays");
    auto* layout = new QVBoxLayout(this);
    // Six columns, one per header label; Reload fills every row with exactly six cells, readable
    // or not.
    table_ = new QTableWidget(0, 6, this);
    table_->setHorizontalHeaderLabels({"Date", "Mode", "Characters", "Stage", "Winner", "Length"});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    watch_ = new QPushButton("Watch", this);
    keep_ = new QPushButton("Keep", this);
    delete_ = new QPushButton("Delete", this);
    export_ = new QPushButton("Export...", this);
    auto* close = new QPushButton("Close", this);
    for (QPushButton* b : {watch_, keep_, delete_, export_, close}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Checkable so it shows whether the selected replay is kept: UpdateButtons sets the check from
    // the entry, and a click goes through ToggleKeep, which reloads and sets it again.
    keep_->setCheckable(true);

    // Shared by the Watch button and a double click. With no selection or an unreadable entry
    // nothing happens and the dialog stays open; otherwise accept() ends exec() with Accepted,
    // which OpenList reads together with chosen.
    auto watch = [this] {
        if (const replay::Entry* e = Selected(); e && e->readable) {
            chosen = e->path;
            accept();
        }
    };
    connect(watch_, &QPushButton::clicked, this, watch);
    connect(table_, &QTableWidget::cellDoubleClicked, this, watch);
    connect(keep_, &QPushButton::clicked, this, [this] { ToggleKeep(); });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (QMessageBox::question(this, "Replays", "Delete this replay?") == QMessageBox::Yes) DeleteSelected();
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        const replay::Entry* e = Selected();
        if (!e) return;
        // The suggested name is the file's own name: rfind gives npos when there is no slash, and
        // npos + 1 wraps to 0, so then the whole path is used.
        const QString to = QFileDialog::getSaveFileName(this, "Export replay",
                                                        QString::fromStdString(e->path.substr(e->path.rfind('/') + 1)),
                                                        "Quarvel2 replays (*.q2r)");
        // An empty name means the save dialog was cancelled, so nothing is exported and no warning
        // is shown.
        if (!to.isEmpty() && !ExportSelected(to.toStdString()))
            QMessageBox::warning(this, "Replays", "The replay could not be exported.");
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    resize(720, 400);
    Reload();
}

void ReplayDialog::Reload() {
    // entries_ is replaced whole, so a pointer from Selected() taken before this call must not be
    // used after it; ToggleKeep and DeleteSelected take the path from it first.
    entries_ = replay::List(dir_);
    table_->setRowCount(int(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
        const replay::Entry& e = entries_[i];
        const replay::Header& h = e.header;
        QStringList cells;
        if (e.readable) {
            // A kept replay says so after its date. The stage is stored from 0 and shown from 1,
            // so stage 0 shows as 1.
            cells = {QString::fromStdString(replay::DateText(h.date)) + (e.keep ? " (kept)" : ""),
                     replay::ModeName(h.mode),
                     QString::fromStdString(replay::CharactersText(h)),
                     QString::number(h.stage + 1),
                     QString::fromStdString(replay::WinnerText(h)),
                     QString::fromStdString(replay::LengthText(h))};
        } else {
            // An unreadable file shows its file name, the word unreadable and the error, with the
            // last three cells blank so the row still has six items.
            cells = {QString::fromStdString(e.path.substr(e.path.rfind('/') + 1)), "unreadable",
                     QString::fromStdString(e.error), "", "", ""};
        }
        // setRowCount above has already sized the table, so row i exists for each entry, and a
        // shorter list has dropped its trailing rows there.
        for (int c = 0; c < 6; ++c) table_->setItem(int(i), c, new QTableWidgetItem(cells[c]));
    }
    // Selecting the first row makes the buttons usable at once; on an empty folder nothing is
    // selected and UpdateButtons disables them all.
    if (!entries_.empty()) table_->selectRow(0);
    UpdateButtons();
}

int ReplayDialog::Rows() const { return table_->rowCount(); }
QString ReplayDialog::Cell(int row, int column) const {
    const QTableWidgetItem* item = table_->item(row, column);
    // A cell with no item, such as one out of range, reads as an empty string.
    return item ? item->text() : QString();
}
void ReplayDialog::Select(int row) { table_->selectRow(row); }

const replay::Entry* ReplayDialog::Selected() const {
    // currentRow is -1 when no row is current; the bound check against entries_ means a row counts
    // only while it has an entry.
    const int row = table_->currentRow();
    return row >= 0 && size_t(row) < entries_.size() ? &entries_[size_t(row)] : nullptr;
}

void ReplayDialog::UpdateButtons() {
    const replay::Entry* e = Selected();
    watch_->setEnabled(e && e->readable);
    export_->setEnabled(e && e->readable);
    keep_->setEnabled(e != nullptr);
    delete_->setEnabled(e != nullptr);
    // Unchecked when nothing is selected, so the toggle never keeps the state of a row that is
    // gone.
    keep_->setChecked(e && e->keep);
}

void ReplayDialog::ToggleKeep() {
    // The row is saved first because Reload rebuilds the table and selects row 0; the same row is
    // selected again afterward if it still exists.
    const int row = table_->currentRow();
    if (const replay::Entry* e = Selected()) replay::SetKept(e->path, !e->keep);
    Reload();
    if (row >= 0 && row < Rows()) table_->selectRow(row);
}

void ReplayDialog::DeleteSelected() {
    // Remove's result is not checked; Reload shows whatever the folder holds afterward, with the
    // first row selected.
    if (const replay::Entry* e = Selected()) replay::Remove(e->path);
    Reload();
}

bool ReplayDialog::ExportSelected(const std::string& to) {
    const replay::Entry* e = Selected();
    std::string error;
    // With no selection it returns false without printing, since there is no error text to print.
    if (!e || !replay::Export(e->path, to, error)) {
        if (e) std::cerr << "quarvel2: " << error << "\n";
        return false;
    }
    return true;
}

// ---- Storing ----

ReplayStorer::~ReplayStorer() {
    {
        // stop_ is set under the lock so that Run's wait sees it; Run leaves only when jobs_ is
        // empty, so every queued job is still done before join returns.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();  // what was added is written before the game ends
}

void ReplayStorer::Add(std::string dir, replay::Replay r) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.emplace_back(std::move(dir), std::move(r));
        // The worker starts with the first job and runs until destruction; starting it under the
        // lock keeps Add and Tidy from both starting one.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void ReplayStorer::Tidy(std::string dir) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.emplace_back(std::move(dir), std::nullopt);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void ReplayStorer::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // busy_ covers the job Run has taken off the queue but not yet finished, which jobs_.empty()
    // alone would miss.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void ReplayStorer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to write
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is released while writing, so callers of Add, Tidy and Flush are not held up by
        // the disk.
        lock.unlock();
        std::string error;
        // A job with no replay is a tidy job. A store that returns an empty path counts as failed
        // and is reported with its error.
        if (!job.second) RemoveStaleTemporaries(job.first);
        else if (replay::Store(job.first, *job.second, error).empty())
            std::cerr << "quarvel2: replay not saved: " + error + "\n";
        lock.lock();
        busy_ = false;
        // Each finished job wakes Flush so that it can check whether the queue has drained.
        idle_.notify_all();
    }
}

// ---- Recording and watching ----

struct ReplayHost::Watching {
    replay::Replay replay;
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();  // the replay's own pictures
    WorldPtr world = NewWorld();
    replay::Player player;
    bool paused = false;
    // Ticks run per frame: 1, 2, 4 or 8, cycled by F.
    int speed = 1;
    // Set by Right or Period to run one tick while paused; Tick clears it every frame.
    bool step = false;
    // What the title last showed for done(), so the title is rebuilt only when that changes.
    bool ended = false;
};

ReplayHost::ReplayHost(MainWindow& window, World& game, AudioHost& audio, const std::string& exe_dir)
    : window_(window), game_(game), audio_(audio), exe_dir_(exe_dir) {}

void ReplayHost::SetFolder(const std::string& folder) {
    dir = folder;
    if (!dir.empty()) storer_.Tidy(dir);  // away from start-up's own work
}

ReplayHost::~ReplayHost() { StopWatching(); }

void ReplayHost::BeforeGameTick(const TickInput& in) {
    // Recording happens only while a replay folder is set.
    if (!dir.empty()) recorder_.BeforeTick(game_, in);
}

void ReplayHost::AfterGameTick() {
    if (dir.empty()) return;
    recorder_.AfterTick(game_);
    StoreFinished();
}

void ReplayHost::KeepAbandoned() {
    if (dir.empty()) return;
    recorder_.Abandon();
    StoreFinished();
}

void ReplayHost::Keep(replay::Replay r) {
    if (!dir.empty()) storer_.Add(dir, std::move(r));
}

void ReplayHost::StoreFinished() {
    // TakeFinished fills r and returns true while a finished recording waits; each one is moved to
    // the storer in turn.
    replay::Replay r;
    while (recorder_.TakeFinished(r)) storer_.Add(dir, std::move(r));
}

bool ReplayHost::Tick() {
    if (!watch_) return false;
    Watching& v = *watch_;
    // Paused, it runs one tick when a step was asked for and none otherwise; running, it runs
    // speed ticks, e.g. 4 at 4x. The loop stops early once the player cannot step.
    int steps = v.paused ? (v.step ? 1 : 0) : v.speed;
    v.step = false;
    {
        // The ShownBy guard spans only the stepping loop and is gone before CarryWatched runs.
        ShownBy shown(*v.world, v.screen.get());
        while (steps-- > 0 && v.player.Step(*v.world, audio_.TakeMusicEnded())) {
        }
    }
    CarryWatched();
    if (v.player.done() != v.ended) {
        v.ended = v.player.done();
        UpdateTitle();
    }
    if (v.player.done() || v.paused) {
        // Hold the picture where it is (the last frame stays until Escape or R).
        window_.Present(v.screen->imgall, 0, 0);
    }
    // True whenever a replay is being watched, even on a frame that ran no ticks, so the game's
    // own tick is skipped.
    return true;
}

void ReplayHost::CarryWatched() {
    if (!watch_) return;
    FramesOnly frames(window_);
    CarryOut(*watch_->world, frames, audio_, &watch_->screen->imgall);
}

void ReplayHost::AddMenu(QMenu* game_menu) {
    QAction* a = game_menu->addAction("Replays...");
    QObject::connect(a, &QAction::triggered, &window_, [this] { OpenList(); });
}

void ReplayHost::OpenList() {
    FlushRecordings();  // the match just played is in the list
    ReplayDialog dialog(dir, &window_);
    // A dialog closed with Close, or accepted with no path, starts nothing.
    if (dialog.exec() == QDialog::Accepted && !dialog.chosen.empty()) Watch(dialog.chosen);
}

bool ReplayHost::Watch(const std::string& path, bool box) {
    // Everything is loaded into a fresh Watching first; only when reading and starting both
    // succeed is the current replay stopped, so a bad file leaves whatever was playing as it was.
    auto v = std::make_unique<Watching>();
    std::string error;
    if (!replay::ReadReplayFile(path, v->replay, error) ||
        !v->player.Start(*v->world, v->replay, exe_dir_, error)) {
        std::cerr << "quarvel2: " << error << "\n";
        if (box) QMessageBox::warning(&window_, "Replays", QString::fromStdString(error));
        return false;
    }
    // StopWatching restarts the game's music when a replay was playing, which is why the pause
    // comes after it.
    StopWatching();
    PauseMusic(game_);  // the game's music stops; it starts over when watching ends
    window_.Carry();
    watch_ = std::move(v);
    RequestsOf(*watch_->world) = HostRequests{};  // setting the replay up asks nothing of the window
    // Off while watching; StopWatching restores it from the game's own MainEnabled rather than
    // just turning it on.
    window_.menuBar()->setEnabled(false);
    UpdateTitle();
    return true;
}

void ReplayHost::StopWatching() {
    if (!watch_) return;
    PauseMusic(*watch_->world);
    CarryWatched();
    watch_.reset();
    window_.Latch().pad = {0, 0};  // nothing pressed while watching reaches the game
    window_.menuBar()->setEnabled(ShellOf(game_).MainEnabled);
    window_.setWindowTitle("Quarvel2");
    StartMusic(game_);
    window_.Carry();
    window_.Present(window_.View().imgall, 0, 0);
}

bool ReplayHost::HandleKey(QEvent* event) {
    // While watching every event counts as the viewer's, so none reaches the game; with nothing
    // watched it returns false. Only key presses are acted on.
    if (!watch_ || event->type() != QEvent::KeyPress) return watch_ != nullptr;
    Watching& v = *watch_;
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Space: v.paused = !v.paused; break;
        case Qt::Key_Right:
        case Qt::Key_Period:
            v.paused = true;
            v.step = true;
            break;
        // Doubles through 1, 2, 4 and 8, then back to 1.
        case Qt::Key_F: v.speed = v.speed >= 8 ? 1 : v.speed * 2; break;
        case Qt::Key_R: {
            std::string error;
            // Restart builds a new World and starts the player on it; the world and screen are
            // replaced only when that start succeeds. The old world's music is paused and its
            // pending output carried out first.
            auto fresh = NewWorld();
            PauseMusic(*v.world);
            CarryWatched();
            if (v.player.Start(*fresh, v.replay, exe_dir_, error)) {
                RequestsOf(*fresh) = HostRequests{};
                v.world = std::move(fresh);
                v.screen = std::make_unique<Screen>();
                v.paused = false;
            }
            break;
        }
        case Qt::Key_Escape: StopWatching(); return true;
        // Other keys are swallowed without changing the title.
        default: return true;
    }
    UpdateTitle();
    return true;
}

// The title bar says how the replay runs and which keys steer it.
void ReplayHost::UpdateTitle() {
    if (!watch_) return;
    const Watching& v = *watch_;
    // E.g. "2x" while running at double speed.
    const QString state = v.player.done() ? "end" : v.paused ? "paused" : QString("%1x").arg(v.speed);
    // At the end, who won it.
    QString winner;
    const uint8_t w = v.replay.header.winner;
    // Only a left or right win is named; any other winner value adds nothing to the title.
    if (v.player.done() && (w == replay::WinnerLeft || w == replay::WinnerRight))
        winner = " - Winner: " + QString::fromStdString(replay::WinnerText(v.replay.header));
    window_.setWindowTitle(QString("Quarvel2 - Replay (%1)%2 - Space pause, Right step, F speed, R restart, Esc back")
                               .arg(state, winner));
}

World& ReplayHost::Current() { return watch_ ? *watch_->world : game_; }

bool ReplayHost::paused() const { return watch_ && watch_->paused; }
// 1 when nothing is being watched.
int ReplayHost::speed() const { return watch_ ? watch_->speed : 1; }

}  // namespace quarvel::app
