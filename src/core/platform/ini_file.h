// Settings files in the INI form that Qt's QSettings reads and writes ("[group]" lines, then
// "key=value" lines, values quoted and escaped as QSettings does), read entry by entry: a line
// that cannot be understood is skipped and a value that is not one plain string is left out,
// so one damaged entry only ever costs its own value. No Qt here: the file is read through the
// game's own bounded reader and written through its atomic writer, and the parser is fuzzed.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::ini {

class File {
public:
    // Reads `text`; never fails (the worst text gives an empty file).
    static File Parse(std::string_view text);
    // The whole file, in the form QSettings writes.
    std::string Format() const;

    // The plain string of an entry, by "group/key"; none when it is missing or damaged.
    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    void Remove(const std::string& key);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string raw;                  // the value as it stands in the file
        std::optional<std::string> text;  // the plain string it stands for
    };
    std::map<std::string, Entry> entries_;
};

// The parts of the form, for the tests: one value or one key name, both ways.
std::optional<std::string> UnescapeValue(std::string_view raw);
std::string EscapeValue(std::string_view text);
std::optional<std::string> UnescapeKey(std::string_view raw);
std::string EscapeKey(std::string_view key);

}  // namespace quarvel::ini
