// The command line of quarvel2, window and headless runs alike: one parser that checks every
// option, so an option is accepted or refused (with the same one line) whatever the run. No Qt
// here: the executable decides this before it loads the window module (and with it Qt and SDL),
// so --help, --version, headless runs and bad options never need a display.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::cli {

// What a headless run (--headless, or --export-pictures) is asked to do, checked in full.
struct HeadlessArgs {
    enum class Job { Run, Verify, NetGame, Online, ExportPictures };
    Job job = Job::Run;
    uint32_t frames = 0;
    std::optional<uint64_t> seed;  // none: from the clock
    std::string events, screenshot, save_dir, record;
    bool dump = false;
    bool draw = true;  // false: the simulation alone, no pictures (--no-draw)
    std::string replay;      // Job::Verify
    std::string export_dir;  // Job::ExportPictures
    // Job::NetGame
    bool net_host = false;  // else it joins
    uint16_t port = 0;
    std::string address;    // --net-join's host
    std::string net_setup;
    bool lockstep = false;
    // Job::Online (the server's HOST:PORT in address and port)
    enum class How { QuickMatch, Challenge, Accept, Watch };
    How how = How::QuickMatch;
    std::string name;  // this player's
    std::string who;   // the player to challenge or watch
    uint8_t character = 0;
    int pace_ms = 50;
};

struct CommandLine {
    enum class Mode { Window, Headless, Help, Version, Error };
    Mode mode = Mode::Window;
    std::string error;   // one line, for Mode::Error
    std::string replay;  // a window run that starts by watching this replay file
    // A window run that opens straight into the online lobby of this server (HOST:PORT, checked),
    // signed in as online_name when one is given.
    std::string online;
    std::string online_name;
    HeadlessArgs headless;  // Mode::Headless
};

// args includes the program name first. Qt's own options (-platform, -display, -style ...) are
// accepted for a window run and left for QApplication to take. The grammar is that of Qt's
// QCommandLineParser with one-dash words as long options: --name or -name, a value as the next
// argument or after '=', "--" ends the options; given twice, an option's last value counts.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The arguments for QApplication: the command line without the options of ours that Qt would
// also take as its own (Qt reads --name as the name of the program's X windows).
std::vector<std::string> QtArguments(const std::vector<std::string>& args);

// The --help text: every option of the table with its description.
std::string UsageText();
// The --version line.
std::string VersionText();

}  // namespace quarvel::cli
