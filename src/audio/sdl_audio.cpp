#include "sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host_api.h"
#include "platform/read_file.h"
#include "soundfont.h"
#include "volume.h"

namespace quarvel::audio {

namespace {

// Far above any sound or tune of the game; far below memory trouble.
constexpr size_t kMaxSoundBytes = size_t(16) << 20;

class SdlAudioHost;
// SDL_mixer's music hook carries no user data: it finds the one live host (only one may exist)
// through this pointer.
std::atomic<SdlAudioHost*> g_live_host{nullptr};

void OnMusicFinished();

class SdlAudioHost final : public AudioHost, public VolumeControl {
public:
    SdlAudioHost() {
        // SDL's own SIGINT/SIGTERM handlers only post a quit event no one reads; the window
        // handles these signals itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        g_live_host.store(this);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        subsystem_ = true;
        Mix_Init(MIX_INIT_MID);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return;
        device_ = true;
        // One voice for the effects: a new effect cuts off the one still playing.
        Mix_AllocateChannels(1);
        Mix_HookMusicFinished(OnMusicFinished);
    }

    ~SdlAudioHost() override {
        if (device_) {
            Mix_HookMusicFinished(nullptr);
            MusicClose();
            Mix_HaltChannel(-1);
            for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
            Mix_CloseAudio();
        }
        if (subsystem_) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        g_live_host.store(nullptr);
    }

    // Set on the audio thread when the music stops (its end, or our own halt); read and cleared
    // on the user-interface thread by the frame tick. Nothing else crosses the threads.
    void NoteMusicEnded() { music_ended_.store(true, std::memory_order_release); }
    bool TakeMusicEnded() override { return music_ended_.exchange(false, std::memory_order_acq_rel); }

    bool device() const { return device_; }

    void PlayEffect(const std::string& path) override {
        if (!device_ || path.empty()) return;
        Mix_Chunk* chunk = nullptr;
        if (auto it = effects_.find(path); it != effects_.end()) {
            chunk = it->second;
        } else {
            // Through the game's reader (a FIFO or a huge file there is passed over, never waited
            // on); missing or unreadable, the effect is simply not heard (tried again next time).
            std::vector<uint8_t> bytes;
            if (!ReadFileBounded(path, kMaxSoundBytes, bytes).ok()) return;
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
            chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decoded into a chunk of its own
            if (!chunk) return;
            effects_.emplace(path, chunk);
        }
        Mix_PlayChannel(0, chunk, 0);
    }

    bool MusicOpen(const std::string& path) override {
        MusicClose();
        if (!device_) return false;
        if (!fonts_set_) {
            // Looked for once; without one the game plays on silently, as it does without a device.
            const auto tried = SoundFontCandidates(std::getenv("SDL_SOUNDFONTS"));
            sound_font_ = FindSoundFont(tried);
            if (sound_font_.empty()) std::fprintf(stderr, "%s\n", NoSoundFontMessage(tried).c_str());
            else Mix_SetSoundFonts(sound_font_.c_str());
            fonts_set_ = true;
        }
        if (sound_font_.empty()) return false;
        // Read through the game's reader; the bytes stay with the music while it is open.
        if (!ReadFileBounded(path, kMaxSoundBytes, music_bytes_).ok()) return false;
        SDL_RWops* rw = SDL_RWFromConstMem(music_bytes_.data(), int(music_bytes_.size()));
        music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) music_bytes_.clear();
        return music_ != nullptr;
    }

    void MusicPlay() override {
        if (!music_ || Mix_PlayingMusic()) return;
        Mix_PlayMusic(music_, 1);  // once: the game loops it itself when it is told of the end
    }

    void MusicStop() override {
        if (device_) Mix_HaltMusic();
    }

    void MusicClose() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        music_bytes_.clear();
#if defined(__GLIBC__)
        // FluidSynth loads the whole soundfont with every track (some 15 MB in hundreds of
        // thousands of small blocks) and frees it here. The freed pages go back to the system
        // now, so the game's resident size falls back between tracks instead of keeping each
        // track's high-water mark, and the heap does not creep up from track to track.
        malloc_trim(0);
#endif
    }

    void SetVolume(int effects_percent, int music_percent) override {
        if (!device_) return;
        auto level = [](int percent) { return (percent < 0 ? 0 : percent > 100 ? 100 : percent) * MIX_MAX_VOLUME / 100; };
        Mix_Volume(-1, level(effects_percent));
        // Kept by SDL_mixer for every track opened later as well.
        Mix_VolumeMusic(level(music_percent));
    }

    void MusicRewind() override {
        // A stopped piece plays from its beginning anyway.
        if (music_ && Mix_PlayingMusic()) Mix_RewindMusic();
    }

private:
    bool subsystem_ = false;
    bool device_ = false;
    bool fonts_set_ = false;
    std::string sound_font_;
    std::atomic<bool> music_ended_{false};
    Mix_Music* music_ = nullptr;
    std::vector<uint8_t> music_bytes_;  // what music_ plays from
    std::map<std::string, Mix_Chunk*> effects_;
};

void OnMusicFinished() {
    if (SdlAudioHost* host = g_live_host.load()) host->NoteMusicEnded();
}

}  // namespace

std::unique_ptr<AudioHost> CreateSdlAudioHost() { return std::make_unique<SdlAudioHost>(); }

bool HasAudioDevice(const AudioHost& host) {
    const auto* sdl = dynamic_cast<const SdlAudioHost*>(&host);
    return sdl && sdl->device();
}

}  // namespace quarvel::audio
