/*
 * Runs the game with no window or sound device. It turns a text script of tick-stamped input
 * events into Event records, sorted by tick, and steps the frame tick through a Runner. Before
 * each tick the Runner applies the events due, then passes input from its latch and window flags
 * into formtimer and carries out what the game asked. Run reads the parsed command line and either
 * exports pictures, verifies a replay, joins a network or online game, or plays a local scripted
 * run. A local run can record the first finished match, write a screenshot and dump state as JSON.
 * The Runner keeps its script position, latch and pending key releases between RunUntil calls.
 */
#include "headless/headless.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "headless/cmdline.h"
#include "host_api.h"
#include "lobby/protocol.h"
#include "platform/write_file.h"
#include "replay/state.h"
#include "world.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow=local"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace quarvel::headless {

namespace {

// Splits on runs of whitespace, so leading, trailing or doubled spaces give no empty words: "  12
// key  T " gives {"12", "key", "T"}.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.emplace_back(line, start, i - start);
    }
    return words;
}

bool ParseUint(const std::string& s, uint64_t& out) {
    // Accepts digits only, with no sign. The 18-digit limit keeps v * 10 + digit below 2^64, since
    // 999999999999999999 is about 1e18. An empty string fails.
    if (s.empty() || s.size() > 18) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + uint64_t(c - '0');
    }
    out = v;
    return true;
}

// An optional leading minus, then a magnitude of at most 1000000, so negating it always fits in
// int. "-250" gives -250. "-" fails because the rest is empty, and "--5" fails on the second
// minus. On failure out is left untouched.
bool ParseInt(const std::string& s, int& out) {
    bool neg = !s.empty() && s[0] == '-';
    uint64_t v = 0;
    if (!ParseUint(neg ? s.substr(1) : s, v) || v > 1000000) return false;
    out = neg ? -int(v) : int(v);
    return true;
}

// The old virtual-key code of a key name; -1 when unknown.
int KeyCode(const std::string& name) {
    // The six names map to their Vk constants. Any single letter or digit maps to its uppercase
    // character code, so "t" and "T" both give 'T'.
    if (name == "Control") return VkControl;
    if (name == "Shift") return VkShift;
    if (name == "Up") return VkUp;
    if (name == "Down") return VkDown;
    if (name == "Left") return VkLeft;
    if (name == "Right") return VkRight;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    return -1;
}

}  // namespace

int KeyCodeOf(const std::string& name) { return KeyCode(name); }

// Consumes every event from next whose tick is at most n and ORs in the pad bits of key-down and
// key events. A key-up is skipped and never clears a bit, so a press anywhere up to n counts.
// KeyToPad's player is ignored, so either player's keys set bits. The events must be sorted by
// tick and be key actions, as CheckNetEvents requires, because args[0] is read as a key name.
uint8_t LocalPadsUntil(const std::vector<Event>& events, size_t& next, uint32_t n) {
    uint8_t pads = 0;
    while (next < events.size() && events[next].tick <= n) {
        const Event& e = events[next++];
        int player = 0;
        uint8_t bit = 0;
        if (e.action != "key-up" && KeyToPad(KeyCodeOf(e.args[0]), player, bit)) pads |= bit;
    }
    return pads;
}

// Reads line by line. number counts blank and comment-only lines too, so error messages name the
// line as it stands in the file. The first bad line ends the parse.
std::optional<std::vector<Event>> ParseEvents(const std::string& text, std::string& error) {
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Everything from the first '#' on is a comment, including a '#' inside a menu caption.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto words = SplitWords(line);
        if (words.empty()) continue;
        // Returns std::nullopt so the enclosing function can return it directly after setting the
        // error.
        auto fail = [&](const std::string& why) {
            error = "events line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        uint64_t tick = 0;
        // Ticks from 1 to 100000000, so the value fits the uint32_t field. Tick 0 is refused
        // because ticks count from 1.
        if (!ParseUint(words[0], tick) || tick == 0 || tick > 100000000) return fail("expected a tick number from 1");
        if (words.size() < 2) return fail("missing action");
        Event e;
        e.tick = uint32_t(tick);
        e.action = words[1];
        e.line = number;
        // The words after the tick and the action.
        const size_t nargs = words.size() - 2;
        if (e.action == "key-down" || e.action == "key-up" || e.action == "key") {
            if (nargs != 1 || KeyCode(words[2]) < 0) return fail("expected one key: T V F H Control Shift Up Down Left Right, a letter or a digit");
            e.args = {words[2]};
        } else if (e.action == "mouse") {
            int x = 0, y = 0;
            if (nargs == 1 && words[2] == "out") {
                e.args = {"out"};
            } else if (nargs == 2 && ParseInt(words[2], x) && ParseInt(words[3], y)) {
                e.args = {words[2], words[3]};
            } else {
                return fail("expected mouse X Y or mouse out");
            }
        } else if (e.action == "menu") {
            // The caption is the rest of the line, spaces included.
            const auto pos = line.find("menu");
            // words[0] is all digits, so the first "menu" in the line is the action itself. For
            // "30 menu  New Game ", the caption is "New Game" after trimming.
            std::string caption = line.substr(pos + 4);
            while (!caption.empty() && std::isspace(static_cast<unsigned char>(caption.front()))) caption.erase(0, 1);
            while (!caption.empty() && std::isspace(static_cast<unsigned char>(caption.back()))) caption.pop_back();
            if (caption.empty()) return fail("expected a menu caption");
            // The Game menu's label; the command keeps its own name, which older scripts use.
            if (caption == "Practice") caption = "Plactice";
            e.args = {caption};
        } else if (e.action == "panel") {
            // A rule-panel control by name and its new value; whether it is locked is only known
            // when the event is applied.
            int v = 0;
            // Only the value's form is checked here. The control name and whether it is locked are
            // checked by SetPanelControl in Apply.
            if (nargs != 2 || !ParseInt(words[3], v))
                return fail("expected panel NAME VALUE (UpDown1..3, ScrollBar1..2, CheckBox1..9 and a number)");
            e.args = {words[2], words[3]};
        } else if (e.action == "click" || e.action == "deactivate" || e.action == "activate" ||
                   e.action == "maximize" || e.action == "restore" || e.action == "about-ok" ||
                   e.action == "panel-ok") {
            // Actions with no arguments keep an empty args vector.
            if (nargs != 0) return fail("'" + e.action + "' takes no arguments");
        } else {
            return fail("unknown action '" + e.action + "'");
        }
        events.push_back(std::move(e));
    }
    // Events are applied in tick order; within a tick, in file order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    return events;
}

std::optional<std::vector<Event>> LoadEvents(const std::string& path, std::string& error) {
    // A folder, a FIFO or a device is as unreadable as a missing file. The bound is some two
    // hundred times the longest script of the tests, and what takes a second or two to read.
    constexpr size_t kMaxEventsBytes = size_t(4) << 20;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRegularFile(path, kMaxEventsBytes, bytes, why)) {
        error = "cannot read events file " + path + " (" + why + ")";
        return std::nullopt;
    }
    auto parsed = ParseEvents(std::string(bytes.begin(), bytes.end()), error);
    // ParseEvents reports only the line, so the path is put in front here.
    if (!parsed) error = path + ": " + error;
    return parsed;
}

Runner::~Runner() = default;

// The Screen exists only when drawing. Carry runs straight after formcreate, so anything start-up
// asked of the host is done before tick 1.
Runner::Runner(uint64_t seed, const std::string& exe_dir, const std::string& save_dir, bool draw)
    : screen_(draw ? std::make_unique<Screen>() : nullptr), world_(std::make_unique<World>()) {
    world_->shell.SaveDir = save_dir;
    formcreate(*world_, exe_dir, seed);
    Carry();
    // Start-up work, so that no tick of the run pays for it.
    if (screen_) PrepareCanvas(*screen_, *world_);
}

// The screen's full picture is passed only when drawing; otherwise it is null and nothing is
// drawn.
void Runner::Carry() { CarryOut(*world_, window_, audio_, screen_ ? &screen_->imgall : nullptr); }

// Changes the latch or window state, or calls into the game at once. After each event Carry
// carries out anything the change asked for. A "key" event presses now and adds the key to
// release_after_tick_, so RunUntil releases it after the next tick. That holds the key down for
// exactly one tick.
bool Runner::Apply(const Event& e, std::string& error) {
    World& w = *world_;
    if (e.action == "key-down" || e.action == "key") {
        latch_.KeyDown(KeyCode(e.args[0]));
        if (e.action == "key") release_after_tick_.push_back(KeyCode(e.args[0]));
    } else if (e.action == "key-up") {
        latch_.KeyUp(KeyCode(e.args[0]));
    } else if (e.action == "mouse") {
        if (e.args[0] == "out") {
            window_.cursor_x = -1;
            window_.cursor_y = -1;
        } else {
            // If ParseInt fails, the cursor keeps its old value. Scripted events were already
            // checked by ParseEvents.
            ParseInt(e.args[0], window_.cursor_x);
            ParseInt(e.args[1], window_.cursor_y);
        }
    } else if (e.action == "click") {
        // A click while the main window is disabled is dropped without an error.
        if (w.shell.MainEnabled) latch_.Click();
    } else if (e.action == "menu") {
        if (!RunMenuCommand(w, e.args[0])) {
            error = "events line " + std::to_string(e.line) + ": no enabled menu item \"" + e.args[0] + "\"";
            return false;
        }
    } else if (e.action == "about-ok") {
        // about-ok and panel-ok do nothing when their dialog is not showing, so a script can send
        // them without an error.
        if (w.shell.AboutVisible) AboutClose(w);
    } else if (e.action == "panel") {
        int v = 0;
        ParseInt(e.args[1], v);
        std::string why;
        if (!SetPanelControl(w, e.args[0], v, why)) {
            error = "events line " + std::to_string(e.line) + ": " + why;
            return false;
        }
    } else if (e.action == "panel-ok") {
        if (w.panel.Visible) Button1Click(w);
    } else if (e.action == "deactivate") {
        window_.active = false;
    } else if (e.action == "activate") {
        window_.active = true;
    } else if (e.action == "maximize") {
        // Repeating maximize or restore is a no-op. Otherwise the fixed client size is set,
        // 1280x896 or 640x448, and the game re-lays itself out.
        if (!window_.maximized) {
            window_.maximized = true;
            window_.width = 1280;
            window_.height = 896;
            formresize(w);
        }
    } else if (e.action == "restore") {
        if (window_.maximized) {
            window_.maximized = false;
            window_.width = 640;
            window_.height = 448;
            formresize(w);
        }
    }
    Carry();
    return true;
}

// The loop also stops when the window has closed or the canvas is missing. It still returns true
// in those cases, so callers compare ticks() with last. Events whose tick has already passed, such
// as ones added after an earlier call, are applied before the next tick.
bool Runner::RunUntil(uint32_t last, const std::vector<Event>& events, std::string& error) {
    World& w = *world_;
    while (ticks_ < last && !window_.closed && !(screen_ && screen_->CanvasMissing)) {
        const uint32_t tick = ticks_ + 1;
        // Every event due at or before this tick is applied in list order before the tick's input
        // is taken.
        while (next_event_ < events.size() && events[next_event_].tick <= tick) {
            if (!Apply(events[next_event_], error)) return false;
            ++next_event_;
        }
        // The order matters. Take empties the latch for this tick, the window flags are copied in,
        // and the recorder sees the input before formtimer and the world after it.
        TickInput in = latch_.Take();
        in.active = window_.active;
        in.maximized = window_.maximized;
        in.about = w.shell.AboutVisible;
        if (recorder) recorder->BeforeTick(w, in);
        {
            // The ShownBy object lives only for the formtimer call.
            ShownBy shown(w, screen_.get());
            formtimer(w, in);
        }
        if (recorder) recorder->AfterTick(w);
        Carry();
        ticks_ = tick;
        // Step 10 of the tick as a window has it: the mouse for the next tick.
        latch_.SetCursor(window_.cursor_x, window_.cursor_y, window_.width, window_.height);
        // This releases the keys pressed by "key" events only after their one tick has taken them.
        for (int vk : release_after_tick_) latch_.KeyUp(vk);
        release_after_tick_.clear();
    }
    return true;
}

namespace {

// Writes any iterable as a JSON array of integers. Each element is cast to int64_t so that uint8_t
// values print as numbers, not characters: {3, 0, 7} prints as [3,0,7].
template <typename Array>
void JsonArray(std::ostream& out, const Array& a) {
    out << '[';
    bool first = true;
    for (const auto& v : a) {
        if (!first) out << ',';
        first = false;
        out << int64_t(v);
    }
    out << ']';
}

}  // namespace

// Writes one line with the fields in a fixed order and a trailing newline. Only the first cursor
// entry of each of the two players is included.
void DumpState(const World& w, std::ostream& out) {
    const auto& s = w.shell;
    const auto& m = w.match;
    out << "{";
    out << "\"Scene\":" << int(s.Scene);
    out << ",\"SceneTimer\":" << s.SceneTimer;
    out << ",\"GameMode\":" << int(s.GameMode);
    out << ",\"PlayerKind\":"; JsonArray(out, s.PlayerKind);
    out << ",\"CurPlayer\":" << int(s.CurPlayer);
    out << ",\"Score\":"; JsonArray(out, m.Score);
    out << ",\"WinCount\":"; JsonArray(out, m.WinCount);
    out << ",\"MatchTimer\":" << m.MatchTimer;
    out << ",\"BonusTimer\":" << m.BonusTimer;
    out << ",\"Depth\":"; JsonArray(out, m.Depth);
    out << ",\"MatchResult\":"; JsonArray(out, m.MatchResult);
    out << ",\"Stage\":" << int(m.Stage);
    out << ",\"Round\":" << int(m.Round);
    out << ",\"MatchNo\":" << int(m.MatchNo);
    out << ",\"Chara\":"; JsonArray(out, m.Chara);
    out << ",\"PlayerPhase\":"; JsonArray(out, m.PlayerPhase);
    out << ",\"Gauge\":"; JsonArray(out, m.Gauge);
    out << ",\"PendingAttack\":"; JsonArray(out, m.PendingAttack);
    out << ",\"DiggerAct\":"; JsonArray(out, m.DiggerAct);
    out << ",\"Field\":"; JsonArray(out, m.Field);
    out << ",\"CursorX\":"; JsonArray(out, std::array<int, 2>{m.CursorX[0][0], m.CursorX[1][0]});
    out << ",\"CursorY\":"; JsonArray(out, std::array<int, 2>{m.CursorY[0][0], m.CursorY[1][0]});
    out << ",\"SelectSlot\":"; JsonArray(out, w.front.SelectSlot);
    out << ",\"HighScores\":"; JsonArray(out, w.save.HighScores);
    out << ",\"SeRequest\":"; JsonArray(out, w.sound.SeRequest);
    out << ",\"SePlaying\":" << int(w.sound.SePlaying);
    out << ",\"BgmTrack\":" << int(w.sound.BgmTrack);
    out << ",\"ShakeFrames\":" << int(w.screen.ShakeFrames);
    out << ",\"Pad\":"; JsonArray(out, w.input.Pad);
    out << ",\"MousePos\":"; JsonArray(out, w.input.MousePos);
    out << ",\"PanelVisible\":" << (w.panel.Visible ? "true" : "false");
    out << ",\"AboutVisible\":" << (s.AboutVisible ? "true" : "false");
    out << ",\"Timer1Interval\":" << s.Timer1Interval;
    // Sixteen hex digits, zero-padded, plus the terminator fit in 20 bytes.
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(SimHash(w)));
    out << ",\"SimHash\":\"" << hash << "\"";
    out << "}\n";
}

bool WritePng(const Picture& pic, const std::string& path) {
    // Returns false on an empty size, on an encoding failure, or when the atomic write fails.
    if (pic.w <= 0 || pic.h <= 0) return false;
    std::vector<unsigned char> rgb(size_t(pic.w) * size_t(pic.h) * 3);
    for (size_t i = 0; i < pic.px.size(); ++i) {
        // Each pixel's bits 16-23, 8-15 and 0-7 become red, green and blue; the top byte is
        // dropped. 0x00FF8000 becomes 255, 128, 0.
        rgb[i * 3 + 0] = static_cast<unsigned char>((pic.px[i] >> 16) & 255);
        rgb[i * 3 + 1] = static_cast<unsigned char>((pic.px[i] >> 8) & 255);
        rgb[i * 3 + 2] = static_cast<unsigned char>(pic.px[i] & 255);
    }
    // Encoded in memory, then through the game's atomic writer like every file it writes.
    std::vector<uint8_t> png;
    // stb calls this with the encoded PNG in pieces, and each piece is appended to png.
    const auto append = [](void* to, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(to);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (stbi_write_png_to_func(append, &png, pic.w, pic.h, 3, rgb.data(), pic.w * 3) == 0) return false;
    std::string why;
    return WriteFileAtomically(path, png, why);
}

namespace {

// Stops at the first picture that cannot be written, with exit code 1. Each file is
// DIR/<PictureName>.png.
int ExportPictures(const std::string& dir) {
    for (int i = 0; i < PictureCount; ++i) {
        const Pic id = Pic(i);
        const std::string path = dir + "/" + std::string(PictureName(id)) + ".png";
        if (!WritePng(GetPicture(id), path)) {
            std::cerr << "quarvel2: cannot write " << path << "\n";
            return 1;
        }
    }
    std::cerr << "quarvel2: wrote " << PictureCount << " pictures to " << dir << "\n";
    return 0;
}

// ---- Replay options ----
// Writes the first match the recorder finished; false while none has.
bool SaveRecording(replay::Recorder& recorder, const std::string& path, std::string& error) {
    replay::Replay r;
    if (!recorder.TakeFinished(r)) return false;
    if (!replay::WriteFileAtomically(path, replay::Encode(r), error)) return false;
    std::cerr << "quarvel2: recorded " << r.header.length << " ticks of " << replay::ModeName(r.header.mode)
              << " to " << path << "\n";
    return true;
}

// Exit codes: 2 when the replay file cannot be read, 1 on a mismatch or a failed screenshot, 0
// when the replay verifies. The verify message is printed either way.
int VerifyReplay(const std::string& path, const std::string& exe_dir, const std::string& screenshot, bool dump,
                 bool draw) {
    replay::Replay r;
    std::string error;
    if (!replay::ReadReplayFile(path, r, error)) {
        std::cerr << "quarvel2: " << error << "\n";
        return 2;
    }
    auto w = std::make_unique<World>();
    auto screen = draw ? std::make_unique<Screen>() : nullptr;
    const replay::VerifyResult v = replay::Verify(r, exe_dir, w.get(), screen.get());
    std::cerr << "quarvel2: " << path << ": " << v.message << "\n";
    if (!screenshot.empty() && !WritePng(screen->imgall, screenshot)) {
        std::cerr << "quarvel2: cannot write " << screenshot << "\n";
        return 1;
    }
    if (dump) DumpState(*w, std::cout);
    return v.ok ? 0 : 1;
}
// ---- end of the replay options ----

// The keys of a network or online game (none without a file); false when they cannot be had, said.
bool LoadPadEvents(const std::string& path, std::vector<Event>& events) {
    if (path.empty()) return true;
    std::string error;
    auto loaded = LoadEvents(path, error);
    if (!loaded || !CheckNetEvents(*loaded, error)) {
        std::cerr << "quarvel2: " << (loaded ? path + ": " : "") << error << "\n";
        return false;
    }
    events = std::move(*loaded);
    return true;
}

}  // namespace

// Exit code 2 means the input could not be used: bad events, names or command line. Exit code 1
// means the run itself failed.
int Run(const cli::HeadlessArgs& a, const std::string& exe_dir) {
    using Job = cli::HeadlessArgs::Job;
    if (a.job == Job::ExportPictures) return ExportPictures(a.export_dir);
    if (a.job == Job::Verify) return VerifyReplay(a.replay, exe_dir, a.screenshot, a.dump, a.draw);
    const uint64_t frames = a.frames;
    // With no seed given, the steady clock's count is used, so unseeded runs differ from each
    // other.
    const uint64_t seed = a.seed ? *a.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string& events_path = a.events;
    if (a.job == Job::NetGame) {
        NetRun net;
        net.host = a.net_host;
        net.port = a.port;
        net.address = a.address;
        net.lockstep = a.lockstep;
        std::string error;
        std::vector<Event> events;
        if (!LoadPadEvents(events_path, events)) return 2;
        // The set-up script is loaded without CheckNetEvents, so any action may appear in it.
        if (!a.net_setup.empty()) {
            auto loaded = LoadEvents(a.net_setup, error);
            if (!loaded) {
                std::cerr << "quarvel2: " << error << "\n";
                return 2;
            }
            net.setup = std::move(*loaded);
        }
        net.frames = uint32_t(frames);
        net.seed = seed;
        net.dump = a.dump;
        net.record = a.record;
        return RunNetworkGame(net, events, exe_dir);
    }
    if (a.job == Job::Online) {
        // Both names are checked only when they are given.
        for (const std::string* name : {&a.name, &a.who})
            if (!name->empty() && !lobby::ValidName(*name)) {
                std::cerr << "quarvel2: '" << *name
                          << "' is not a player's name: 3 to 16 letters, digits, '-' or '_'\n";
                return 2;
            }
        std::vector<Event> events;
        if (!LoadPadEvents(events_path, events)) return 2;
        OnlineRun online;
        online.host = a.address;
        online.port = a.port;
        online.name = a.name;
        online.how = a.how;
        online.who = a.who;
        online.character = a.character;
        online.frames = uint32_t(frames);
        online.dump = a.dump;
        online.save_dir = a.save_dir;
        online.pace_ms = a.pace_ms;
        return RunOnline(online, events, exe_dir);
    }
    const std::string& screenshot = a.screenshot;
    const bool dump = a.dump;

    std::vector<Event> events;
    if (!events_path.empty()) {
        std::string error;
        auto loaded = LoadEvents(events_path, error);
        if (!loaded) {
            std::cerr << "quarvel2: " << error << "\n";
            return 2;
        }
        events = std::move(*loaded);
    }
    Runner runner(seed, exe_dir, a.save_dir, a.draw);
    replay::Recorder recorder;
    recorder.record_demo = true;
    if (!a.record.empty()) runner.recorder = &recorder;
    bool recorded = false;
    std::string error;
    // Long runs go in chunks of a tenth, with a progress line after each. For 25005 frames the
    // step is 2500, and the last chunk is clamped at 488 to end at 25005. Shorter runs take a
    // single chunk. Zero frames run no tick at all.
    const bool progress = frames >= 20000;
    const uint32_t step = progress ? uint32_t(frames / 10) : uint32_t(frames);
    for (uint32_t done = 0; done < frames;) {
        const uint32_t next = uint32_t(std::min<uint64_t>(frames, uint64_t(done) + step));
        if (!runner.RunUntil(next, events, error)) {
            std::cerr << "quarvel2: " << error << "\n";
            return 2;
        }
        done = next;
        // A save is tried after each chunk until the first finished match has been written. After
        // that, recorded stops any further save.
        if (!recorded && runner.recorder) recorded = SaveRecording(recorder, a.record, error);
        if (!error.empty()) {
            std::cerr << "quarvel2: " << error << "\n";
            return 1;
        }
        if (progress) std::cerr << "quarvel2: " << done << " / " << frames << " frames\n";
        // RunUntil fell short because the window closed or the canvas went missing.
        if (runner.ticks() < done) break;  // the game ended itself
    }
    if (runner.screen() && runner.screen()->CanvasMissing) {
        // The game asked to end (a missing canvas, say); it has said why on stderr already.
        if (dump) DumpState(runner.world(), std::cout);
        return 1;
    }
    // Asking for --record is an error when no match finished during the run.
    if (runner.recorder && !recorded) {
        std::cerr << "quarvel2: --record: no match ended within " << frames << " frames\n";
        return 1;
    }
    // formclose runs before the screenshot and the dump, so both show the world after closing.
    formclose(runner.world());
    if (!screenshot.empty() && !WritePng(runner.screen()->imgall, screenshot)) {
        std::cerr << "quarvel2: cannot write " << screenshot << "\n";
        return 1;
    }
    if (dump) DumpState(runner.world(), std::cout);
    return 0;
}

// The whole argv, including the program name, goes to the parser.
int RunCommandLine(int argc, char** argv, const std::string& exe_dir) {
    const cli::CommandLine c = cli::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (c.mode == cli::CommandLine::Mode::Headless) return Run(c.headless, exe_dir);
    std::cerr << (c.mode == cli::CommandLine::Mode::Error ? c.error
                                                          : "quarvel2: nothing to do without --headless (see quarvel2 --help)")
              << "\n";
    return 2;
}

}  // namespace quarvel::headless
