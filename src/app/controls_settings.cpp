#include "controls_settings.h"

#include <cstdio>

#include "settings.h"

namespace quarvel::app {

namespace {

std::string KeyEntry(int player, int role) {
    return std::string("controls/") + (player == 0 ? "left_" : "right_") + QString(RoleName(role)).toLower().toStdString();
}
std::string PadEntry(int player) { return player == 0 ? "controls/left_pad" : "controls/right_pad"; }

bool IsGuid(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f')) return false;
    return true;
}

// Entry by entry: a key that is no key, or one of the window's own, gives that entry's default.
// Two entries naming one key would leave a player without a direction: those read from the file
// go back to their defaults until every key differs (and if that cannot be, the whole map does).
KeyMap ReadKeyMap(const ini::File& f) {
    KeyMap keys = KeyMap::Defaults();
    const KeyMap defaults = KeyMap::Defaults();
    std::array<std::array<bool, RoleCount>, 2> from_file{};
    for (int p = 0; p < 2; ++p)
        for (int r = 0; r < RoleCount; ++r) {
            const std::optional<std::string> name = f.Get(KeyEntry(p, r));
            const int key = name ? KeyFromName(QString::fromStdString(*name)) : 0;
            if (key == 0 || IsReservedKey(key)) continue;
            keys.keys[size_t(p)][size_t(r)] = key;
            from_file[size_t(p)][size_t(r)] = true;
        }
    for (bool changed = true; changed && !keys.Valid();) {
        changed = false;
        const KeyMap before = keys;
        for (int p = 0; p < 2; ++p)
            for (int r = 0; r < RoleCount; ++r) {
                const int key = before.keys[size_t(p)][size_t(r)];
                int uses = 0;
                for (const auto& side : before.keys)
                    for (int k : side) uses += k == key ? 1 : 0;
                if (uses > 1 && from_file[size_t(p)][size_t(r)]) {
                    keys.keys[size_t(p)][size_t(r)] = defaults.keys[size_t(p)][size_t(r)];
                    from_file[size_t(p)][size_t(r)] = false;
                    changed = true;
                }
            }
    }
    return keys.Valid() ? keys : defaults;
}

}  // namespace

ControlsSettings LoadControlsSettings() {
    ControlsSettings out;
    std::string why;
    // A file that cannot be read is named once, by the window's settings (SettingsStore::Load).
    const std::optional<ini::File> f = ReadSettingsFile(SettingsPath(), why);
    if (!f) return out;
    out.keys = ReadKeyMap(*f);
    for (int p = 0; p < 2; ++p) {
        const std::optional<std::string> guid = f->Get(PadEntry(p));
        if (guid && IsGuid(*guid)) out.pad_guids[size_t(p)] = *guid;
    }
    const std::optional<std::string> full = f->Get("screen/fullscreen");
    out.fullscreen = full == "true" || full == "1";
    return out;
}

void SaveControlsSettings(const ControlsSettings& c) {
    std::string why;
    const std::string path = SettingsPath();
    const bool ok = UpdateSettingsFile(
        path,
        [&c](ini::File& f) {
            for (int p = 0; p < 2; ++p) {
                for (int r = 0; r < RoleCount; ++r)
                    f.Set(KeyEntry(p, r), KeyName(c.keys.keys[size_t(p)][size_t(r)]).toStdString());
                f.Set(PadEntry(p), c.pad_guids[size_t(p)]);
            }
            f.Set("screen/fullscreen", c.fullscreen ? "true" : "false");
        },
        why);
    if (!ok) std::fprintf(stderr, "quarvel2: cannot write the settings file %s (%s)\n", path.c_str(), why.c_str());
}

}  // namespace quarvel::app
