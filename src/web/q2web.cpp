// The browser page's host: the one file between the page (web/*.js) and the game core. The page
// calls the exported q2_* functions; the core reaches the page through the js_* calls below,
// which the page provides as Module.q2host. Everything else (keys, pads, sound, storage, the
// menus and dialogs) is the page's; the game itself is the same core as the native build's.
//
// Files the core reads and writes live in emscripten's file system: /q2/kez2grf/image.bmp (the
// canvas, written by the page before q2_init), /save/Kez2Data.kez (the save file; the page
// keeps its bytes in the browser's storage) and /replays (kept in IndexedDB by the page).
#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host_api.h"
#include "replay/state.h"
#include "replay/store.h"
#include "shell/panel.h"
#include "view/canvas.h"
#include "view/screen.h"
#include "world.h"

namespace {

using namespace quarvel;

EM_JS(void, js_present, (const uint8_t* rgba, int dx, int dy), { Module.q2host.present(rgba, dx, dy); });
EM_JS(void, js_sync, (), { Module.q2host.sync(); });
EM_JS(void, js_interval, (int ms), { Module.q2host.interval(ms); });
EM_JS(void, js_close, (), { Module.q2host.close(); });
EM_JS(void, js_effect, (const char* path), { Module.q2host.effect(UTF8ToString(path)); });
// command: 0 open, 1 play, 2 stop, 3 close, 4 rewind; answers 0 when the track cannot be opened.
EM_JS(int, js_music, (int command, const char* path), { return Module.q2host.music(command, UTF8ToString(path)); });
EM_JS(int, js_music_ended, (), { return Module.q2host.musicEnded(); });
EM_JS(void, js_replay_stored, (), { Module.q2host.replayStored(); });
EM_JS(void, js_save_written, (), { Module.q2host.saveWritten(); });

constexpr const char* kExeDir = "/q2/";
constexpr const char* kSaveDir = "/save";
constexpr const char* kReplayDir = "/replays";
constexpr int kW = 320, kH = 224;

class PageWindow : public WindowHost {
public:
    int width = 640, height = 448;  // the chosen size; the page scales the picture to it
    const Picture* back = nullptr;  // presented after the tick, handed to the page
    int dx = 0, dy = 0;

    void Present(const Picture& b, int x, int y) override { back = &b, dx = x, dy = y; }
    void SetTimerInterval(int ms) override { js_interval(ms); }
    // A size the game chose (the menu's sizes): the page scales the picture to it.
    void SetClientSize(int w, int h) override { width = w, height = h; }
    void CloseMainWindow() override { js_close(); }
    void SyncWidgets() override { js_sync(); }
};

// Shows a replay's frames in the page and nothing else of what it asks.
class PageFrames : public WindowHost {
public:
    explicit PageFrames(PageWindow& to) : to_(to) {}
    void Present(const Picture& b, int x, int y) override { to_.Present(b, x, y); }
    void SetTimerInterval(int) override {}
    void SetClientSize(int, int) override {}
    void CloseMainWindow() override {}
    void SyncWidgets() override {}

private:
    PageWindow& to_;
};

class PageAudio : public AudioHost {
public:
    void PlayEffect(const std::string& path) override { js_effect(path.c_str()); }
    bool MusicOpen(const std::string& path) override {
        track = path;
        return js_music(0, path.c_str()) != 0;
    }
    void MusicPlay() override { js_music(1, track.c_str()); }
    void MusicStop() override { js_music(2, track.c_str()); }
    void MusicClose() override { js_music(3, track.c_str()); }
    void MusicRewind() override { js_music(4, track.c_str()); }
    bool TakeMusicEnded() override { return js_music_ended() != 0; }
    std::string track;
};

// A replay being watched: a World (and pictures) of its own, so the game underneath is left as
// it was.
struct Watching {
    replay::Replay replay;
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    std::unique_ptr<World> world = std::make_unique<World>();
    replay::Player player;
};

struct Page {
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();  // the game's pictures
    std::unique_ptr<World> world = std::make_unique<World>();
    PageWindow window;
    PageAudio audio;
    InputLatch latch;  // keys, pads and clicks on their way into the next tick
    replay::Recorder recorder;
    std::unique_ptr<Watching> watching;
    std::array<uint32_t, kW * kH> rgba{};
    // What the save file last held, to write it again as soon as it changes.
    std::array<int32_t, 5> saved_scores{};
    uint8_t saved_unlocks = 0;
    std::string text;  // the last string handed to the page
};

Page* page = nullptr;

// Carries out what the game asked after a call into it.
void Carry() { CarryOut(*page->world, page->window, page->audio, &page->screen->imgall); }

const char* Hand(std::string s) {
    page->text = std::move(s);
    return page->text.c_str();
}

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20 || c > 0x7e) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else out += char(c);
    }
    return out + "\"";
}

std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

uint8_t Unlocks(const World& w) {
    uint8_t bits = 0;
    for (int i = 0; i < OptionCount; ++i)
        if (OptionUnlocked(w.panel, i)) bits = uint8_t(bits | (1u << i));
    return bits;
}

// Carries out what the replay being watched asked: its frames and sounds reach the page.
void CarryWatched() {
    Watching* v = page->watching.get();
    if (!v) return;
    PageFrames frames(page->window);
    CarryOut(*v->world, frames, page->audio, &v->screen->imgall);
}

// The frame last presented, as the canvas wants it (RGBA bytes), to the page.
void HandFrame() {
    PageWindow& win = page->window;
    if (!win.back) return;
    const Picture& b = *win.back;
    win.back = nullptr;
    if (b.w != kW || b.h != kH) return;
    for (size_t i = 0; i < page->rgba.size(); ++i) {
        const uint32_t p = b.px[i];
        page->rgba[i] = 0xff000000u | (p & 0xff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
    js_present(reinterpret_cast<const uint8_t*>(page->rgba.data()), win.dx, win.dy);
}

void StoreFinishedReplays() {
    replay::Replay r;
    bool stored = false;
    while (page->recorder.TakeFinished(r)) {
        std::string error;
        if (replay::Store(kReplayDir, r, error).empty()) std::fprintf(stderr, "quarvel2: replay not saved: %s\n", error.c_str());
        else stored = true;
    }
    if (stored) js_replay_stored();
}

// The save file was written: the page keeps its bytes.
void SaveWritten() {
    World& w = *page->world;
    page->saved_scores = w.save.HighScores;
    page->saved_unlocks = Unlocks(w);
    // emscripten's umask() answers 0777, which leaves a new file with no permission bits; the
    // page must read it back.
    ::chmod((std::string(kSaveDir) + "/Kez2Data.kez").c_str(), 0644);
    js_save_written();
}

// The high scores or the unlocked options changed: written at once, not only at the close.
void WriteSaveWhenChanged() {
    World& w = *page->world;
    if (w.save.HighScores == page->saved_scores && Unlocks(w) == page->saved_unlocks) return;
    WriteSaveFile(w);
    SaveWritten();
}

std::string PanelJson(const PanelState& p) {
    std::string o = "{\"visible\":" + std::string(p.Visible ? "true" : "false");
    auto num = [&](const char* name, int v, bool enabled) {
        o += ",\"" + std::string(name) + "\":[" + std::to_string(v) + "," + (enabled ? "true" : "false") + "]";
    };
    num("UpDown1", p.UpDown1, p.UpDown1Enabled);
    num("UpDown2", p.UpDown2, p.UpDown2Enabled);
    num("UpDown3", p.UpDown3, p.UpDown3Enabled);
    num("ScrollBar1", p.ScrollBar1, p.ScrollBar1Enabled);
    num("ScrollBar2", p.ScrollBar2, p.ScrollBar2Enabled);
    num("CheckBox1", p.CheckBox1, true);
    num("CheckBox2", p.CheckBox2, true);
    num("CheckBox3", p.CheckBox3, true);
    num("CheckBox4", p.CheckBox4, p.CheckBox4Enabled);
    num("CheckBox5", p.CheckBox5, p.CheckBox5Enabled);
    num("CheckBox6", p.CheckBox6, p.CheckBox6Enabled);
    num("CheckBox7", p.CheckBox7, p.CheckBox7Enabled);
    num("CheckBox8", p.CheckBox8, p.CheckBox8Enabled);
    num("CheckBox9", p.CheckBox9, p.CheckBox9Enabled);
    o += ",\"captions\":[" + Json(p.StaticText1.data()) + "," + Json(p.StaticText2.data()) + "," +
         Json(p.StaticText3.data()) + "," + Json(p.StaticText4.data()) + "," + Json(p.StaticText5.data()) + "]}";
    return o;
}

}  // namespace

extern "C" {

// Starts the game: the canvas file must be in place, the save file may be.
EMSCRIPTEN_KEEPALIVE void q2_init(double seed) {
    page = new Page;
    World& w = *page->world;
    w.shell.SaveDir = kSaveDir;
    formcreate(w, kExeDir, uint64_t(seed));
    Carry();
    PrepareCanvas(*page->screen, w);
    page->saved_scores = w.save.HighScores;
    page->saved_unlocks = Unlocks(w);
}

// One firing of the 50 ms timer. pad0 / pad1: the pad bits of keys and gamepads since the last
// tick (keys handed over as the original keys' bits); cursor: client pixels of the chosen size,
// -1 outside; flags: 1 the page has the focus and is not paused, 2 a mouse button went down.
EMSCRIPTEN_KEEPALIVE void q2_tick(int pad0, int pad1, int cursor_x, int cursor_y, int flags) {
    World& w = *page->world;
    if (page->watching) return;
    InputLatch& latch = page->latch;
    if (w.shell.MainEnabled) {
        latch.pad[0] = uint8_t(latch.pad[0] | (pad0 & 31));
        latch.pad[1] = uint8_t(latch.pad[1] | (pad1 & 31));
        if (flags & 2) latch.Click();  // where the last tick left the mouse
    }
    TickInput in = latch.Take();
    in.active = flags & 1;
    in.about = w.shell.AboutVisible;
    in.music_ended = page->audio.TakeMusicEnded();
    page->recorder.BeforeTick(w, in);
    {
        ShownBy shown(w, page->screen.get());
        formtimer(w, in);
    }
    page->recorder.AfterTick(w);
    Carry();
    // The mouse for the next tick, in logical pixels of the chosen size.
    latch.SetCursor(cursor_x, cursor_y, page->window.width, page->window.height);
    HandFrame();
    StoreFinishedReplays();
    WriteSaveWhenChanged();
}

// A menu command by its caption; 0 when no enabled item has it.
EMSCRIPTEN_KEEPALIVE int q2_menu(const char* caption) {
    const bool done = RunMenuCommand(*page->world, caption);
    Carry();
    return done ? 1 : 0;
}

// A rule-panel control as the player sets it; "" or why it was refused.
EMSCRIPTEN_KEEPALIVE const char* q2_panel_set(const char* name, int value) {
    std::string why;
    const bool set = SetPanelControl(*page->world, name, value, why);
    Carry();
    return Hand(set ? std::string() : why);
}

EMSCRIPTEN_KEEPALIVE void q2_panel_ok() {
    if (page->world->panel.Visible) Button1Click(*page->world);
    Carry();
}

EMSCRIPTEN_KEEPALIVE void q2_about_ok() {
    if (page->world->shell.AboutVisible) AboutClose(*page->world);
    Carry();
}

// The page hides or closes: the save file is written as at the window's close.
EMSCRIPTEN_KEEPALIVE void q2_close() {
    formclose(*page->world);
    Carry();
    SaveWritten();
}

// What the page mirrors: the menu marks, the rule panel, the About box.
EMSCRIPTEN_KEEPALIVE const char* q2_ui() {
    const World& w = *page->world;
    const MenuState& m = w.shell.menu;
    auto b = [](bool v) { return v ? "true" : "false"; };
    std::string o = "{\"main\":" + std::string(b(w.shell.MainEnabled)) + ",\"about\":" + b(w.shell.AboutVisible);
    o += ",\"size\":[" + std::to_string(page->window.width) + "," + std::to_string(page->window.height) + "]";
    o += ",\"menu\":{\"Screen\":" + std::string(b(m.ScreenEnabled)) + ",\"Small\":" + b(m.SmallChecked) +
         ",\"Normal\":" + b(m.NormalChecked) + ",\"Large\":" + b(m.LargeChecked) + ",\"SE ON\":" + b(m.SeOnChecked) +
         ",\"BGM ON\":" + b(m.BgmOnChecked) + ",\"BGM enabled\":" + b(m.BgmOnEnabled) + "}";
    o += ",\"panel\":" + PanelJson(w.panel) + "}";
    return Hand(o);
}

// The main values of the game, for tests and for anyone looking.
EMSCRIPTEN_KEEPALIVE const char* q2_state() {
    const World& w = page->watching ? *page->watching->world : *page->world;
    const ShellState& s = w.shell;
    std::string o = "{\"Scene\":" + std::to_string(s.Scene) + ",\"SceneTimer\":" + std::to_string(s.SceneTimer) +
                    ",\"GameMode\":" + std::to_string(s.GameMode) + ",\"Timer1Interval\":" +
                    std::to_string(s.Timer1Interval) + ",\"MousePos\":[" + std::to_string(w.input.MousePos[0]) + "," +
                    std::to_string(w.input.MousePos[1]) + "],\"HighScores\":[";
    for (size_t i = 0; i < w.save.HighScores.size(); ++i) o += (i ? "," : "") + std::to_string(w.save.HighScores[i]);
    o += "],\"Unlocked\":" + std::to_string(Unlocks(w)) + ",\"BgmTrack\":" + std::to_string(w.sound.BgmTrack);
    o += ",\"SimHash\":\"" + Hex(SimHash(w)) + "\"}";
    return Hand(o);
}

// Room in the module's memory for bytes from the page.
EMSCRIPTEN_KEEPALIVE uint8_t* q2_alloc(int n) { return n > 0 ? static_cast<uint8_t*>(std::malloc(size_t(n))) : nullptr; }
EMSCRIPTEN_KEEPALIVE void q2_free(uint8_t* p) { std::free(p); }

// Replays a file with no window and no sound: "ok HASH", "mismatch at tick N" or "error: WHY".
EMSCRIPTEN_KEEPALIVE const char* q2_verify(const uint8_t* bytes, int n) {
    replay::Replay r;
    std::string error;
    if (n <= 0 || !replay::Decode(bytes, size_t(n), r, error)) return Hand("error: " + (n <= 0 ? "empty file" : error));
    auto w = std::make_unique<World>();
    const replay::VerifyResult v = replay::Verify(r, kExeDir, w.get());
    if (v.ok) return Hand("ok " + Hex(SimHash(*w)));
    if (v.first_bad_tick > 0) return Hand("mismatch at tick " + std::to_string(v.first_bad_tick));
    return Hand("error: " + v.message);
}

// The replay folder, newest first, as the list shows it.
EMSCRIPTEN_KEEPALIVE const char* q2_replays() {
    std::string o = "[";
    for (const replay::Entry& e : replay::List(kReplayDir)) {
        if (o.size() > 1) o += ",";
        o += "{\"path\":" + Json(e.path) + ",\"keep\":" + (e.keep ? "true" : "false");
        if (e.readable) {
            const replay::Header& h = e.header;
            o += ",\"date\":" + Json(replay::DateText(h.date)) + ",\"mode\":" + Json(replay::ModeName(h.mode)) +
                 ",\"characters\":" + Json(replay::CharactersText(h)) + ",\"stage\":" + std::to_string(h.stage + 1) +
                 ",\"winner\":" + Json(replay::WinnerText(h)) + ",\"length\":" + Json(replay::LengthText(h));
        } else {
            o += ",\"error\":" + Json(e.error);
        }
        o += "}";
    }
    return Hand(o + "]");
}

// Keep, delete, export (to a file the page then offers for download) and import, by path.
EMSCRIPTEN_KEEPALIVE int q2_replay_keep(const char* path, int keep) { return replay::SetKept(path, keep != 0); }
EMSCRIPTEN_KEEPALIVE int q2_replay_delete(const char* path) { return replay::Remove(path); }
EMSCRIPTEN_KEEPALIVE const char* q2_replay_export(const char* path, const char* to) {
    std::string error;
    return Hand(replay::Export(path, to, error) ? std::string() : error);
}
// Reads a file the player chose through every check and stores it as a replay of the list.
EMSCRIPTEN_KEEPALIVE const char* q2_replay_import(const char* path) {
    replay::Replay r;
    std::string error;
    if (!replay::ReadReplayFile(path, r, error) || replay::Store(kReplayDir, r, error).empty()) return Hand(error);
    return Hand("");
}

// Watching a replay: the game's music stops, its scene stays; "" or why it cannot be watched.
EMSCRIPTEN_KEEPALIVE const char* q2_watch(const char* path) {
    auto v = std::make_unique<Watching>();
    std::string error;
    if (!replay::ReadReplayFile(path, v->replay, error) || !v->player.Start(*v->world, v->replay, kExeDir, error))
        return Hand(error);
    if (page->watching) {
        PauseMusic(*page->watching->world);
        CarryWatched();
    } else {
        PauseMusic(*page->world);
        Carry();
    }
    page->watching = std::move(v);
    page->watching->world->out = HostRequests{};  // setting the replay up asks nothing of the page
    return Hand("");
}

// Runs up to n ticks of the replay; answers the tick reached, with 1 << 30 added once it is over.
EMSCRIPTEN_KEEPALIVE int q2_watch_step(int n) {
    Watching* v = page->watching.get();
    if (!v) return 0;
    bool stepped = false;
    {
        ShownBy shown(*v->world, v->screen.get());
        for (; n > 0 && v->player.Step(*v->world, page->audio.TakeMusicEnded()); --n) stepped = true;
    }
    CarryWatched();
    // Paused or at its end, the picture holds where it is.
    if (!stepped) page->window.Present(v->screen->imgall, 0, 0);
    HandFrame();
    return int(v->player.tick()) + (v->player.done() ? (1 << 30) : 0);
}

EMSCRIPTEN_KEEPALIVE void q2_watch_stop() {
    if (!page->watching) return;
    PauseMusic(*page->watching->world);
    CarryWatched();
    page->watching.reset();
    World& w = *page->world;
    page->latch.pad = {0, 0};  // nothing pressed while watching reaches the game
    StartMusic(w);
    Carry();
    page->window.Present(page->screen->imgall, 0, 0);
    HandFrame();
}

// The About box's picture, 64x64 RGBA.
EMSCRIPTEN_KEEPALIVE const uint8_t* q2_about_picture() {
    static std::vector<uint32_t> px;
    const Picture& p = GetPicture(Pic::imgabout);
    px.assign(size_t(p.w) * size_t(p.h), 0);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t c = p.px[i];
        px[i] = 0xff000000u | (c & 0xff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16);
    }
    return reinterpret_cast<const uint8_t*>(px.data());
}

}  // extern "C"
