// Player settings kept between runs in the user's config folder
// (~/.config/quarvel2/quarvel2.conf, $XDG_CONFIG_HOME when set), apart from the save file, in the
// INI form that QSettings writes. The file is read through the game's bounded reader (a FIFO, a
// folder or a huge file there is refused with one line, never waited on) and entry by entry: a
// damaged entry gives its own default and every other entry stays. It is written through the
// game's atomic writer, keeping the entries it does not know; a file that is there but cannot be
// read is never written over. Later preferences get a field in PlayerSettings and a line each in
// Load and Save (or, like the controls, entries of their own).
#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "platform/ini_file.h"

namespace quarvel::app {

// Far above any real settings file (a few hundred bytes), far below a wait a player would notice.
inline constexpr size_t kMaxSettingsBytes = size_t(1) << 20;

// The per-user settings file.
std::string SettingsPath();
// The file as it is now: a missing file reads as an empty one. Nothing, with `why` set, when
// something is there that cannot be read.
std::optional<ini::File> ReadSettingsFile(const std::string& path, std::string& why);
// Reads the file, lets `change` set its entries and writes it back; false with `why` when it
// could not be read or written (it is then left as it was).
bool UpdateSettingsFile(const std::string& path, const std::function<void(ini::File&)>& change, std::string& why);

struct PlayerSettings {
    enum class Screen { Small, Normal, Large };
    Screen screen = Screen::Normal;
    bool maximized = false;
    bool se_on = true;
    bool bgm_on = true;
    int effects_volume = 100;  // percent, 0..100
    int music_volume = 100;    // percent, 0..100
    int level = 2;             // the rule panel's Level (difficulty), 0 VeryEasy .. 4 VeryHard
    bool help_seen = false;    // How to Play has been shown once by itself
};

class SettingsStore {
public:
    SettingsStore();                              // the standard per-user file
    explicit SettingsStore(const QString& file);  // a file of its own (tests)
    // Whatever is missing or damaged reads as its default. A file that cannot be read at all is
    // named on stderr, once.
    PlayerSettings Load() const;
    // Writes through a temporary file; false when the file could not be written (Error says why).
    // A file that Load could not read is left as it is (Load has said so).
    bool Save(const PlayerSettings& s);
    QString FileName() const { return QString::fromStdString(path_); }
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string error_;
    mutable bool unreadable_ = false;
};

}  // namespace quarvel::app
