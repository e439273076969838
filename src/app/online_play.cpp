// A set of the online server in the window: played through net::OnlineGame as direct network VS
// plays a session (the set's World shown, the own game waiting), or watched through
// net::OnlineWatch as a replay is watched (the own game held, the set at its own pace).
#include <QAction>
#include <algorithm>
#include <iostream>

#include "controls.h"
#include "mainwindow.h"
#include "net/lobby_client.h"
#include "net/online_game.h"
#include "net/online_watch.h"
#include "online.h"
#include "replay/world_hash.h"
#include "shell/frame.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "world_host.h"

namespace quarvel::app {

void OnlineHost::PumpSet() {
    // A set's own messages are taken out of the inbox; the rest stay for the lobby.
    if (set_game_) set_game_->Pump(0);
    else if (set_watch_) set_watch_->Pump(0);
    else client_->Pump(0);
}

void OnlineHost::UpdateSet() {
    if (set_game_) {
        if (shown_ == Shown::None && set_game_->running()) ShowSet(Shown::Playing);
        if (set_game_ && set_game_->over()) FinishSet();
    }
    if (set_watch_) {
        if (shown_ == Shown::None && set_watch_->state() == net::OnlineWatch::State::Watching) ShowSet(Shown::Watching);
        if (set_watch_->over()) FinishWatch();
    }
    if (shown_ == Shown::None) return;
    // The round trip and the input delay where the player can look while playing; a silent
    // opponent shows at once.
    const bool waiting = set_game_ && set_game_->waiting_for_opponent();
    if (!title_clock_.isValid() || title_clock_.elapsed() >= 1000 || waiting != title_waiting_) {
        title_clock_.start();
        title_waiting_ = waiting;
        const QString title = "Quarvel2 - Online - " + QString::fromStdString(SetStatus());
        if (window_.windowTitle() != title) window_.setWindowTitle(title);
    }
}

void OnlineHost::ShowSet(Shown how) {
    // A pause would hold only this side, and a live set cannot wait.
    if (window_.Input().paused) window_.TogglePause();
    shown_ = how;
    latch_ = 0;
    music_ended_ = false;
    window_.Latch().pad = {0, 0};
    PauseMusic(game_);  // the own game's music stops; the title starts its own later
    window_.Carry();
    // The sound switches are the player's.
    MenuState& theirs = ShellOf(Current()).menu;
    const MenuState& mine = ShellOf(game_).menu;
    theirs.SeOnChecked = mine.SeOnChecked;
    theirs.BgmOnChecked = mine.BgmOnChecked;
    theirs.BgmOnEnabled = mine.BgmOnEnabled;
    // The lobby makes way for the set, and comes back after it.
    if (choose_) {
        choose_->hide();
        choose_->deleteLater();
    }
    if (box_) box_->close();
    if (dialog_) dialog_->hide();
    title_clock_.invalidate();
    title_waiting_ = false;
    window_.SyncWidgets();
}

void OnlineHost::EndShown(bool back_to_lobby) {
    retry_.stop();
    if (shown_ == Shown::None) return;
    PauseMusic(Current());
    CarrySet();
    shown_ = Shown::None;
    latch_ = 0;
    music_ended_ = false;
    window_.Latch().pad = {0, 0};
    window_.setWindowTitle("Quarvel2");
    if (back_to_lobby) {
        // The own game comes back as it was, and goes to the title.
        menutitleclick(game_);
        window_.Carry();
        window_.Present(window_.View().imgall, 0, 0);
        if (dialog_ && signed_in()) {
            dialog_->open();
            dialog_->Reload();
        }
    }
    window_.SyncWidgets();
}

void OnlineHost::FinishSet() {
    if (!set_game_) return;
    // Where this side's game stands at the set's end: the server's last tick, all pads in.
    last_ticks_ = 0;
    last_hash_ = 0;
    if (set_game_->RunToEnd()) {
        last_ticks_ = set_game_->session().tick();
        last_hash_ = SimHash(set_game_->world());
    }
    if (!set_game_->end_message().empty())
        std::cerr << "quarvel2: online: " << set_game_->end_message() << "\n";
    EndShown(true);
    set_game_.reset();
}

void OnlineHost::FinishWatch() {
    if (!set_watch_) return;
    last_ticks_ = 0;
    last_hash_ = 0;
    if (set_watch_->over() && set_watch_->state() == net::OnlineWatch::State::Watching) {
        set_watch_->RunAll();
        last_ticks_ = set_watch_->tick();
        last_hash_ = SimHash(set_watch_->world());
    }
    EndShown(true);
    set_watch_.reset();
    watching_ = 0;
    Changed();
}

bool OnlineHost::Tick() {
    if (shown_ == Shown::None) return false;
    Poll();
    if (shown_ == Shown::None) return false;  // it ended just now
    window_.SetTimerInterval(std::clamp(ShellOf(Current()).Timer1Interval, 10, 1000));
    if (shown_ == Shown::Watching) {
        const bool ended = music_ended_ || audio_.TakeMusicEnded();
        music_ended_ = set_watch_->Step(ended) == 0 && ended;  // kept until a tick takes it
        CarrySet();
        return true;
    }
    retry_.stop();
    if (set_game_->ShouldWait()) return true;  // ahead of the other side: this tick lets it catch up
    StepTurn();
    return true;
}

void OnlineHost::StepTurn() {
    if (shown_ != Shown::Playing || !set_game_) return;
    // Keys latch into latch_; pads into the window's input latch, where they wait meanwhile.
    InputLatch& pads = window_.Latch();
    const uint8_t local = uint8_t(latch_ | pads.pad[0] | pads.pad[1]);
    music_ended_ = music_ended_ || audio_.TakeMusicEnded();
    const net::StepResult r = set_game_->Step(local, music_ended_);
    CarrySet();
    switch (r) {
        case net::StepResult::Ran:
            latch_ = 0;
            pads.pad = {0, 0};
            music_ended_ = false;
            break;
        case net::StepResult::Stalled:
            if (!set_game_->over() && !set_game_->at_end()) retry_.start(5);
            break;
        case net::StepResult::Desync: break;  // the server's referee decides the set
    }
}

void OnlineHost::CarrySet() {
    if (shown_ == Shown::None) return;
    FramesOnly frames(window_);
    CarryOut(Current(), frames, audio_, &screen_.imgall);
}

World& OnlineHost::Current() {
    if (shown_ == Shown::Playing && set_game_) return set_game_->world();
    if (shown_ == Shown::Watching && set_watch_) return set_watch_->world();
    return game_;
}

void OnlineHost::KeyDown(int vk) {
    int player = 0;
    uint8_t bit = 0;
    if (shown_ == Shown::Playing && KeyToPad(vk, player, bit)) latch_ |= bit;
}

void OnlineHost::SoundSwitch(void (*handler)(World&)) {
    if (shown_ == Shown::None) {
        handler(game_);
        window_.Carry();
        return;
    }
    World& w = Current();
    handler(w);
    CarrySet();
    MenuState& mine = ShellOf(game_).menu;
    mine.SeOnChecked = ShellOf(w).menu.SeOnChecked;
    mine.BgmOnChecked = ShellOf(w).menu.BgmOnChecked;
    mine.BgmOnEnabled = ShellOf(w).menu.BgmOnEnabled;
    window_.SyncWidgets();
}

void OnlineHost::LeaveShown() {
    if (shown_ == Shown::Playing) LeaveSet();  // a forfeit: SetEnd brings the result to the lobby
    else if (shown_ == Shown::Watching) StopWatching();
    UpdateSet();
}

std::string OnlineHost::SetStatus() const {
    if (set_game_) return set_game_->StatusLine();
    if (set_watch_) return set_watch_->StatusLine();
    return {};
}

}  // namespace quarvel::app
