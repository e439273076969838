// The command line of quarvel2: what a run is asked to do, decided before any window exists so
// that --help, --version, headless runs and bad options never need a display. No Qt here: the
// executable decides this before it loads the window module (and with it Qt and SDL).
#pragma once
#include <string>
#include <vector>

namespace quarvel::app {

struct CommandLine {
    enum class Mode { Window, Headless, Help, Version, Error };
    Mode mode = Mode::Window;
    std::string error;  // one line, for Mode::Error
    std::string replay;  // a window run that starts by watching this replay file
    // A window run that opens straight into the online lobby of this server (HOST:PORT, checked),
    // signed in as online_name when one is given.
    std::string online;
    std::string online_name;
};

// args includes the program name first. Qt's own options (-platform, -display, -style ...) are
// accepted for a window run and left for QApplication to take. The grammar is that of Qt's
// QCommandLineParser with one-dash words as long options: --name or -name, a value as the next
// argument or after '=', "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The arguments for QApplication: the command line without the options of ours that Qt would
// also take as its own (Qt reads --name as the name of the program's X windows).
std::vector<std::string> QtArguments(const std::vector<std::string>& args);

// The --help text: every option of the table with its description.
std::string UsageText();
// The --version line.
std::string VersionText();

}  // namespace quarvel::app
