// The SDL audio host for real, through SDL's "disk" driver, which writes the mixed output to a
// file instead of a sound card.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "sdl_audio.h"
#include "shell/frame.h"
#include "shell/sound.h"
#include "volume.h"
#include "world.h"

namespace quarvel::audio {
namespace {

namespace fs = std::filesystem;

const std::string ExeDir = std::string(QUARVEL_BINARY_DIR) + "/";

std::vector<int16_t> Samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> s(raw.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(uint16_t(uint8_t(raw[2 * i])) | uint16_t(uint8_t(raw[2 * i + 1])) << 8);
    return s;
}

// Waits until the output holds a clearly audible stretch; false after the timeout.
bool HeardWithin(const std::string& path, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int loud = 0;
        for (int16_t v : Samples(path))
            if (v > 300 || v < -300) ++loud;
        if (loud > 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class DiskDevice {
public:
    DiskDevice() {
        std::string pattern = (fs::temp_directory_path() / "quarvel-disk-audio-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) ::close(fd);
        path_ = pattern;
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        host_ = CreateSdlAudioHost();
    }
    ~DiskDevice() {
        host_.reset();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ec;
        fs::remove(path_, ec);
    }
    AudioHost& host() { return *host_; }
    const std::string& path() const { return path_; }
    // What the game asked of the machine, carried out with this device as a host does.
    void Carry(World& w) {
        NullWindowHost window;
        CarryOut(w, window, *host_, nullptr);
    }

private:
    std::string path_;
    std::unique_ptr<AudioHost> host_;
};

bool Assets(std::string& missing) {
    for (const char* f : {"kez2se/kez2se02.wav", "kez2bgm/phew.mid"}) {
        if (!fs::exists(ExeDir + f)) {
            missing = ExeDir + f + " (built by the game_audio target)";
            return false;
        }
    }
    if (!fs::exists(SoundFontPath)) {
        missing = std::string(SoundFontPath) + " (package timgm6mb-soundfont)";
        return false;
    }
    return true;
}

TEST(DiskAudio, ARequestedEffectIsHeard) {
    std::string missing;
    if (!Assets(missing)) GTEST_SKIP() << "no generated sounds yet: missing " << missing;
    DiskDevice dev;
    ASSERT_TRUE(HasAudioDevice(dev.host()));
    World w;
    w.shell.ExeDir = ExeDir;
    w.sound.SeRequest[0] = 3;
    SoundTick(w);
    dev.Carry(w);
    EXPECT_TRUE(HeardWithin(dev.path(), 5.0));
}

TEST(DiskAudio, AStartedTrackIsHeardAndItsEndComesBackToTheGame) {
    std::string missing;
    if (!Assets(missing)) GTEST_SKIP() << "no generated sounds yet: missing " << missing;
    DiskDevice dev;
    ASSERT_TRUE(HasAudioDevice(dev.host()));
    World w;
    w.shell.ExeDir = ExeDir;
    w.sound.BgmTrack = 1;
    StartMusic(w);
    dev.Carry(w);
    ASSERT_TRUE(w.shell.menu.BgmOnChecked) << "the music device failed to open";
    EXPECT_TRUE(HeardWithin(dev.path(), 10.0));
    // A stop reported by the audio side reaches the game in the next tick's input; after the
    // hold-off the stage music starts over.
    w.sound.BgmHoldoff = 0;
    dev.host().MusicStop();
    ASSERT_TRUE(dev.host().TakeMusicEnded());
    EXPECT_FALSE(dev.host().TakeMusicEnded());  // the report is delivered once
    TickInput in;
    in.music_ended = true;
    w.shell.Scene = 20;  // no scene entry: only the tick's own steps
    formtimer(w, in);
    EXPECT_EQ(w.sound.BgmHoldoff, 9);  // set by the report, then counted down by the same tick
    EXPECT_EQ(w.out.music[0], (MusicCommand{MusicCommand::Rewind, 0}));
}

TEST(DiskAudio, TheVolumeReachesEffectsAndTheMusicThatPlaysNow) {
    std::string missing;
    if (!Assets(missing)) GTEST_SKIP() << "no generated sounds yet: missing " << missing;
    DiskDevice dev;
    ASSERT_TRUE(HasAudioDevice(dev.host()));
    VolumeControl* volume = VolumeOf(dev.host());
    ASSERT_NE(volume, nullptr);
    World w;
    w.shell.ExeDir = ExeDir;
    // At zero both are silent, also a track opened after the volume was set.
    volume->SetVolume(0, 0);
    w.sound.SeRequest[0] = SeStep;
    SoundTick(w);
    dev.Carry(w);
    w.sound.BgmTrack = 1;
    StartMusic(w);
    dev.Carry(w);
    ASSERT_TRUE(w.shell.menu.BgmOnChecked) << "the music device failed to open";
    EXPECT_FALSE(HeardWithin(dev.path(), 1.5));
    // Turned up while the track plays: heard at once.
    volume->SetVolume(0, 100);
    EXPECT_TRUE(HeardWithin(dev.path(), 10.0));
}

TEST(DiskAudio, AMissingTrackSwitchesMusicOffAndAMissingEffectIsSilent) {
    DiskDevice dev;
    ASSERT_TRUE(HasAudioDevice(dev.host()));
    World w;
    w.shell.ExeDir = "/nonexistent-quarvel-dir/";
    w.sound.SeRequest[0] = 5;
    SoundTick(w);  // nothing to hear, nothing breaks
    dev.Carry(w);
    w.sound.BgmTrack = 2;
    StartMusic(w);
    dev.Carry(w);
    EXPECT_FALSE(w.shell.menu.BgmOnChecked);
    EXPECT_FALSE(w.shell.menu.BgmOnEnabled);
    // And the device's output stays silent: what the other tests hear is the game's.
    EXPECT_FALSE(HeardWithin(dev.path(), 0.5));
}

// Sounds and tunes are read through the game's reader: FIFOs in their places are passed over
// (silence, music switched off) instead of waited on for ever. Run in a child process so that a
// wait shows as a failure here.
TEST(DiskAudio, FifosInPlaceOfTheSoundsAreSilentNotWaitedOn) {
    std::string pattern = (fs::temp_directory_path() / "quarvel-fifo-audio-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern + "/";
    for (const char* sub : {"kez2se", "kez2bgm"}) {
        fs::create_directory(dir + sub);
        for (const auto& e : fs::directory_iterator(ExeDir + sub))
            ASSERT_EQ(::mkfifo((dir + sub + "/" + e.path().filename().string()).c_str(), 0600), 0);
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DiskDevice dev;
        World w;
        w.shell.ExeDir = dir;
        w.sound.SeRequest[0] = SeHarden;
        SoundTick(w);
        dev.Carry(w);
        w.sound.BgmTrack = 2;
        StartMusic(w);
        dev.Carry(w);
        ::_exit(w.shell.menu.BgmOnChecked ? 1 : 0);
    }
    int status = 0;
    for (int i = 0; i < 600 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the audio host waited on a FIFO";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "music played from a FIFO?";
    }
    fs::remove_all(dir);
}

TEST(DiskAudio, NoDeviceAtAllIsSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto host = CreateSdlAudioHost();
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(HasAudioDevice(*host));
    ASSERT_NE(VolumeOf(*host), nullptr);
    VolumeOf(*host)->SetVolume(50, 50);  // nothing to set, nothing breaks
    host->PlayEffect(ExeDir + "kez2se/kez2se00.wav");
    EXPECT_FALSE(host->MusicOpen(ExeDir + "kez2bgm/phew.mid"));
    EXPECT_FALSE(host->TakeMusicEnded());
}

}  // namespace
}  // namespace quarvel::audio
