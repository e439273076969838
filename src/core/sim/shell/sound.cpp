#include "shell/sound.h"

#include <algorithm>

#include "data/sound_lengths.h"
#include "world.h"

namespace quarvel {

namespace {

// Every music command makes the device report back shortly after; those reports are not the
// end of a piece.
constexpr uint8_t HoldoffFrames = 10;

bool TrackLoops(uint8_t track) { return track != data::BgmOpening && track != data::BgmEnding; }

}  // namespace

std::string SeFileName(const World& w, int id) {
    if (id < 1 || id > data::SeCount) return {};
    const int n = id - 1;
    std::string name = "kez2se/kez2se";
    name += char('0' + n / 10);
    name += char('0' + n % 10);
    name += ".wav";
    return w.shell.ExeDir + name;
}

std::string BgmFileName(const World& w, int track) {
    if (track < 1 || track > data::BgmCount) return {};
    return w.shell.ExeDir + "kez2bgm/" + data::BgmFileName[size_t(track)];
}

void SoundTick(World& w) {
    SoundState& s = w.sound;
    if (s.SeFramesLeft > 0) --s.SeFramesLeft;
    // An id beyond the table has no file and no length: it counts as no request.
    auto known = [](uint8_t r) { return r <= data::SeCount ? r : uint8_t(0); };
    const uint8_t id = std::max(known(s.SeRequest[0]), known(s.SeRequest[1]));
    if (w.shell.menu.SeOnChecked && id > 0 && (id >= s.SePlaying || s.SeFramesLeft == 0)) {
        s.SePlaying = id;
        s.SeFramesLeft = data::SeLength[id];
        w.out.effect = id;
    }
    s.SeRequest = {0, 0};
}

void StartMusic(World& w) {
    SoundState& s = w.sound;
    MenuState& m = w.shell.menu;
    if (s.BgmTrack == 0 || !m.BgmOnChecked) return;
    // A track number outside the table has no file; opening nothing is a device error. Whether
    // the device opens the file is known once the host carries the commands out.
    if (BgmFileName(w, s.BgmTrack).empty()) {
        MusicDeviceFailed(w);
    } else {
        w.out.Music(MusicCommand::Open, s.BgmTrack);
        w.out.Music(MusicCommand::Play);
    }
    s.BgmHoldoff = HoldoffFrames;
}

void PauseMusic(World& w) {
    SoundState& s = w.sound;
    if (s.BgmTrack == 0 || !w.shell.menu.BgmOnChecked) return;
    w.out.Music(MusicCommand::Stop);
    w.out.Music(MusicCommand::Close);
    s.BgmHoldoff = HoldoffFrames;
}

void StopMusic(World& w) {
    PauseMusic(w);
    w.sound.BgmTrack = 0;
}

void MediPlayer1Notify(World& w) {
    SoundState& s = w.sound;
    if (s.BgmTrack == 0 || s.BgmHoldoff > 0 || !TrackLoops(s.BgmTrack) || !w.shell.menu.BgmOnChecked) return;
    w.out.Music(MusicCommand::Rewind);
    w.out.Music(MusicCommand::Play);
    s.BgmHoldoff = HoldoffFrames;
}

void MusicDeviceFailed(World& w) {
    // No music for the rest of the run; the game goes on silently.
    w.shell.menu.BgmOnChecked = false;
    w.shell.menu.BgmOnEnabled = false;
    w.out.widgets = true;
}

void menuseonclick(World& w) {
    w.shell.menu.SeOnChecked = !w.shell.menu.SeOnChecked;
    w.out.widgets = true;
}

void menubgmonclick(World& w) {
    MenuState& m = w.shell.menu;
    if (!m.BgmOnEnabled) return;  // the device failed once: music stays off
    if (m.BgmOnChecked) {
        PauseMusic(w);
        m.BgmOnChecked = false;
    } else {
        m.BgmOnChecked = true;
        StartMusic(w);
    }
    w.out.widgets = true;
}

}  // namespace quarvel
