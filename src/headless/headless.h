// The headless host: the same frame tick with no window and no sound device, driven by a
// script of input events. Used by tests, soak runs, benchmarks and screenshots.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "headless/cmdline.h"
#include "host_api.h"
#include "view/canvas.h"
#include "view/screen.h"

namespace quarvel::headless {

struct Event {
    uint32_t tick = 0;     // applied just before this frame tick runs (ticks count from 1)
    std::string action;    // key-down, key-up, key, mouse, click, menu, deactivate, ...
    std::vector<std::string> args;
    int line = 0;
};

// Parses an events script; on a bad line returns nothing and sets error to one clear line.
std::optional<std::vector<Event>> ParseEvents(const std::string& text, std::string& error);
// Reads and parses an events file; the error names the file.
std::optional<std::vector<Event>> LoadEvents(const std::string& path, std::string& error);

// The window of a headless run: 640x448 until told otherwise, active, with the cursor outside.
// The events of the script change its state; the runner passes it into each tick's input.
class HeadlessWindow : public NullWindowHost {
public:
    bool active = true;
    bool maximized = false;
    int cursor_x = -1;  // client pixels; may lie outside the client area
    int cursor_y = -1;
};

class Runner {
public:
    // save_dir: folder of the save file; empty (the default) reads and writes none. Without
    // `draw` the game runs as the simulation alone: the same game, no pictures at all.
    Runner(uint64_t seed, const std::string& exe_dir, const std::string& save_dir = "", bool draw = true);
    ~Runner();
    World& world() { return *world_; }
    // The game's pictures; null when it is not drawn.
    Screen* screen() { return screen_.get(); }
    HeadlessWindow& window() { return window_; }
    // The keys, clicks and mouse of the script on their way into the next tick.
    InputLatch& latch() { return latch_; }
    // Applies one event; false with error set when it cannot be applied.
    bool Apply(const Event& e, std::string& error);
    // Runs frame ticks up to and including tick `last`, applying the events on the way. The
    // runner keeps its place in the script, so pass the same list on every call (apply extra
    // events with Apply).
    bool RunUntil(uint32_t last, const std::vector<Event>& events, std::string& error);
    uint32_t ticks() const { return ticks_; }
    // When set, every match of the run is recorded (see replay::Recorder).
    replay::Recorder* recorder = nullptr;

private:
    // Carries out what the last call into the game asked (the frame is nowhere shown).
    void Carry();
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<World> world_;
    HeadlessWindow window_;
    NullAudioHost audio_;
    InputLatch latch_;
    uint32_t ticks_ = 0;
    size_t next_event_ = 0;
    std::vector<int> release_after_tick_;
};

// The main globals as one JSON object.
void DumpState(const World& w, std::ostream& out);

bool WritePng(const Picture& pic, const std::string& path);

// The old virtual-key code of a key name of the events scripts; -1 when unknown.
int KeyCodeOf(const std::string& name);

// In a network set, the pad bits the script's keys press up to and including tick n, from
// events[next] on (next moves past them): either key set plays the local side.
uint8_t LocalPadsUntil(const std::vector<Event>& events, size_t& next, uint32_t n);

// One side of a network VS game (netrun.cpp).
struct NetRun {
    bool host = false;
    uint16_t port = 0;
    std::string address;  // --net-join's host
    bool lockstep = false;
    std::vector<Event> setup;  // the host's own game before it hosts
    uint32_t frames = 0;
    uint64_t seed = 0;
    bool dump = false;
    std::string record;
};
// Only the player's keys travel: anything else in a network game's script is refused.
bool CheckNetEvents(const std::vector<Event>& events, std::string& error);
int RunNetworkGame(const NetRun& o, const std::vector<Event>& events, const std::string& exe_dir);

// A player or watcher of quarvel2-server (online_run.cpp).
struct OnlineRun {
    using How = cli::HeadlessArgs::How;
    std::string host;
    uint16_t port = 0;
    std::string name;
    How how = How::QuickMatch;
    std::string who;  // the player to challenge or watch
    uint8_t character = 0;
    uint32_t frames = 0;
    bool dump = false;
    std::string save_dir;  // where the secret is kept ("" : the user's data folder)
    int pace_ms = 50;      // the game's own pace; tests and bots may play faster
};
int RunOnline(const OnlineRun& o, const std::vector<Event>& events, const std::string& exe_dir);

// A headless run as the command line asked for it (quarvel2 --headless ..., --export-pictures
// DIR). Returns the process exit code.
int Run(const cli::HeadlessArgs& args, const std::string& exe_dir);
// The same from the whole command line, through the one parser; anything but a headless run is
// refused with its one line and exit code 2.
int RunCommandLine(int argc, char** argv, const std::string& exe_dir);

}  // namespace quarvel::headless
