// The folder of recorded replays: $XDG_DATA_HOME/quarvel2/replays (default
// ~/.local/share/quarvel2/replays). Files are named after their date, mode and characters; the
// newest 200 are kept (by the time recorded in each), older ones are removed unless the player
// marked them to keep (a "NAME.keep" file beside them).
#pragma once
#include <string>
#include <vector>

#include "replay/replay.h"

namespace quarvel::replay {

inline constexpr size_t kKeepNewest = 200;

// The folder (made by Store when missing); empty when there is no home to keep it in.
std::string ReplaysDir();

struct Entry {
    std::string path;
    bool readable = false;
    std::string error;  // why it cannot be read
    Header header;
    bool keep = false;
};

// Writes r into dir under a readable name that is not taken yet, then prunes the folder (never
// the replay just written). Returns the path written, empty on failure (error says why). It
// reads the folder: a window runs it away from its frame tick.
std::string Store(const std::string& dir, const Replay& r, std::string& error);
// Removes every replay beyond the newest `newest` that is not marked to keep, nor `just_written`.
// Newest by the time recorded in the file (its modification time when it cannot be read); a time
// later than tomorrow comes from a clock once set wrong and counts as older than any other.
void Prune(const std::string& dir, size_t newest = kKeepNewest, const std::string& just_written = "");
// Every replay of the folder, newest first.
std::vector<Entry> List(const std::string& dir);
bool IsKept(const std::string& path);
bool SetKept(const std::string& path, bool keep);
bool Remove(const std::string& path);
bool Export(const std::string& path, const std::string& to, std::string& error);

// Texts of the list.
std::string DateText(int64_t date);
std::string CharactersText(const Header& h);
std::string WinnerText(const Header& h);
std::string LengthText(const Header& h);  // m:ss of 50 ms ticks

}  // namespace quarvel::replay
