// The main window's help for a newcomer: How to Play and Keys, the key hints of the status line,
// the volume sliders and the difficulty menu; and the menu items that only act in some scenes.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "controls.h"
#include "helpdialog.h"
#include "keyhints.h"
#include "mainwindow.h"
#include "netplay.h"
#include "online.h"
#include "replays.h"
#include "volume.h"
#include "volumedialog.h"
#include "shell/sound_state.h"
#include "world_host.h"

namespace quarvel::app {

namespace {

// The rule panel's names of the levels, as its caption shows them.
constexpr const char* kLevels[5] = {"VeryEasy", "Easy", "Normal", "Hard", "VeryHard"};
// The menu's key of a level's item ("Normal" is also a window size).
QString LevelKey(int level) { return QString("Difficulty ") + kLevels[level]; }

// A swap is the effect the player hears most; the select theme is catchy and at hand.
constexpr int kSampleEffect = SeSwap;
constexpr int kSampleTrack = 10;

}  // namespace

void MainWindow::AddDifficultyAndVolume(QMenu* option) {
    QMenu* difficulty = option->addMenu("Difficulty");
    actions_["Difficulty"] = difficulty->menuAction();
    auto* group = new QActionGroup(difficulty);
    for (int level = 0; level < 5; ++level) {
        QAction* a = difficulty->addAction(kLevels[level]);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, level] { SetLevel(level); });
        actions_[LevelKey(level)] = a;
    }
    actions_["Volume..."] = option->addAction("Volume...", this, [this] { OpenVolumeDialog(); });
}

void MainWindow::AddHelp(QMenu* help) {
    // F1 is taken by the window itself (WindowKey), also while the rule panel has the focus.
    actions_["How to Play"] =
        help->addAction("How to Play\tF1", this, [this] { OpenHelp(HelpDialog::Page::HowToPlay); });
    actions_["Keys"] = help->addAction("Keys", this, [this] { OpenHelp(HelpDialog::Page::Keys); });
    help->addSeparator();
    // Every menu: open, it holds the game; closed, the game goes on at once.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { ResumeIfFree(); }); });
}

void MainWindow::ApplyPlayerChoices(const PlayerSettings& s) {
    effects_volume_ = s.effects_volume;
    music_volume_ = s.music_volume;
    if (audio::VolumeControl* v = audio::VolumeOf(audio_)) v->SetVolume(effects_volume_, music_volume_);
    SetLevel(s.level);
    help_seen_ = s.help_seen;
    // The first start: How to Play by itself, once the window is up.
    if (!help_seen_) QTimer::singleShot(0, this, [this] {
            if (!help_seen_) OpenHelp(HelpDialog::Page::HowToPlay);
        });
}

HelpDialog* MainWindow::OpenHelp(HelpDialog::Page page) {
    if (!ShellOf(world_).MainEnabled) return nullptr;  // the About box holds the window
    if (page == HelpDialog::Page::HowToPlay) help_seen_ = true;
    if (help_ && help_->page() == page) {
        help_->raise();
        help_->activateWindow();
        return help_;
    }
    if (help_) help_->close();
    help_ = new HelpDialog(this, page, controls_->keys);
    help_->setAttribute(Qt::WA_DeleteOnClose);
    connect(help_, &QDialog::finished, this, [this] { QTimer::singleShot(0, this, [this] { ResumeIfFree(); }); });
    help_->open();
    return help_;
}

VolumeDialog* MainWindow::OpenVolumeDialog() {
    if (volume_) return volume_;
    if (!ShellOf(world_).MainEnabled) return nullptr;
    VolumeDialog::Output out;
    out.set_volume = [this](int effects, int music) {
        effects_volume_ = effects;
        music_volume_ = music;
        if (audio::VolumeControl* v = audio::VolumeOf(audio_)) v->SetVolume(effects, music);
    };
    out.play_effect = [this] { audio_.PlayEffect(SeFileName(world_, kSampleEffect)); };
    // The game's own music is stopped while the dialog holds it (not in a network game, whose
    // music goes on and is heard as it is).
    out.start_music = [this] {
        if (ShellOf(world_).Timer1Interval == 50 || !ShellOf(world_).menu.BgmOnEnabled) return false;
        if (!audio_.MusicOpen(BgmFileName(world_, kSampleTrack))) return false;
        audio_.MusicPlay();
        return true;
    };
    out.stop_music = [this] {
        audio_.MusicStop();
        audio_.MusicClose();
    };
    volume_ = new VolumeDialog(this, effects_volume_, music_volume_, std::move(out));
    volume_->setAttribute(Qt::WA_DeleteOnClose);
    connect(volume_, &QDialog::finished, this, [this] { QTimer::singleShot(0, this, [this] { ResumeIfFree(); }); });
    volume_->open();
    return volume_;
}

void MainWindow::SetLevel(int level) {
    std::string error;
    // Refused only out of range (Level is never locked).
    if (!SetPanelControl(world_, "UpDown1", level, error)) return;
    RefreshPanelCaptions(world_);
    SyncWidgets();
}

bool MainWindow::MenuOpen() const {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
}

bool MainWindow::Holding() const {
    // A network game cannot wait for one side.
    if (netplay_ && netplay_->busy()) return false;
    if (online_ && online_->showing()) return false;
    return MenuOpen() || (help_ && help_->isVisible()) || (volume_ && volume_->isVisible());
}

void MainWindow::ResumeIfFree() {
    // Held, the game's timer runs once a second; the first frame after comes at the usual pace.
    if (IsActive() && timer_.interval() == 1000) timer_.start(50);
}

void MainWindow::UpdateMenuState() {
    const bool session = (netplay_ && netplay_->busy()) || (online_ && online_->showing());
    const uint8_t scene = ShellOf(world_).Scene;
    // "Rule" acts only on the mode and character select screens.
    if (QAction* a = Action("Rule"))
        a->setEnabled(!session && (scene == SceneModeSelect || scene == SceneCharaSelect));
    // The difficulty is read when a match is set up and by the CPU all through it: it is chosen
    // between matches.
    if (QAction* a = Action("Difficulty")) a->setEnabled(!session && !InMatch(scene) && PanelOf(world_).UpDown1Enabled);
    const int level = PanelOf(world_).UpDown1;
    if (level >= 0 && level < 5)
        if (QAction* a = Action(LevelKey(level)); a && !a->isChecked()) a->setChecked(true);
}

QString MainWindow::KeyHint() const {
    if (replays_->watching()) return "Replay: Space pause, Right one tick, F faster, R restart, Escape back to the game";
    // The line's round trip and input delay (or the wait for a silent opponent) first: the status
    // line is where a player looks while playing.
    if (netplay_->playing())
        return "Network VS: " + QString::fromStdString(netplay_->Status()) +
               "  |  either key set plays your side  |  Game > Leave Network VS";
    if (online_->playing())
        return QString::fromStdString(online_->SetStatus()) + "  |  either key set plays your side  |  Game > Leave Online Set";
    if (online_->showing()) return QString::fromStdString(online_->SetStatus()) + "  |  Game > Leave Online Set";
    return KeyHintText(world_, controls_->keys, !controls_->pads.Pads().empty());
}

void MainWindow::UpdateKeyHint() {
    if (!hint_ || !controls_) return;
    const QString text = KeyHint();
    if (hint_->text() != text) {
        hint_->setText(text);
        hint_->setToolTip(text);  // the whole line, also when the window is too narrow for it
    }
}

}  // namespace quarvel::app
