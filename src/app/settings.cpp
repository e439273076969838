/*
 * Loads and saves the player's settings as an INI file in the per-user config folder. SettingsPath
 * picks the file. ReadSettingsFile turns its bytes into an ini::File, and an absent file reads as
 * empty. UpdateSettingsFile reads the file, lets a callback set entries and writes the whole file
 * back atomically, so entries it does not set survive. SettingsStore::Load reads entry by entry,
 * each falling back to its PlayerSettings default; a file that exists but cannot be read marks the
 * store so that Save leaves it untouched.
 */
#include "settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/read_file.h"
#include "platform/write_file.h"

namespace quarvel::app {

namespace {

// Indexed by int(PlayerSettings::Screen), so the order must match the enum: Small 0, Normal 1,
// Large 2.
const char* const kScreenNames[] = {"Small", "Normal", "Large"};

// A switch written by hand may be anything; only a clear true or false counts.
bool ReadBool(const ini::File& f, const char* key, bool fallback) {
    const std::optional<std::string> text = f.Get(key);
    if (!text) return fallback;
    // Trimmed and lowercased first, so " TRUE " reads as true, while "yes" or "2" gives the
    // fallback.
    const QString v = QString::fromStdString(*text).trimmed().toLower();
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return fallback;
}

// A number written by hand may be anything; only a whole number in range counts.
int ReadInt(const ini::File& f, const char* key, int lo, int hi, int fallback) {
    const std::optional<std::string> text = f.Get(key);
    if (!text) return fallback;
    bool ok = false;
    const int v = QString::fromStdString(*text).trimmed().toInt(&ok);
    // "150" for a 0..100 volume, or "5x" where toInt fails, gives the fallback rather than a
    // clamped value.
    return ok && v >= lo && v <= hi ? v : fallback;
}

}  // namespace

std::string SettingsPath() {
    std::string base;
    // Only absolute paths count, so a relative XDG_CONFIG_HOME falls through to HOME; with
    // XDG_CONFIG_HOME=/cfg the file is /cfg/quarvel2/quarvel2.conf.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/') base = std::string(home) + "/.config";
    else base = ".config";  // no home at all: beside wherever the game was started
    return base + "/quarvel2/quarvel2.conf";
}

std::optional<ini::File> ReadSettingsFile(const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    const FileRead r = ReadFileBounded(path, kMaxSettingsBytes, bytes);
    if (r.status == FileRead::NotFound) return ini::File();
    if (!r.ok()) {
        why = r.why;
        return std::nullopt;
    }
    return ini::File::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool UpdateSettingsFile(const std::string& path, const std::function<void(ini::File&)>& change, std::string& why) {
    std::optional<ini::File> f = ReadSettingsFile(path, why);
    if (!f) {
        why = "it cannot be read (" + why + "), so it is left as it is";
        return false;
    }
    change(*f);
    std::error_code ec;
    // The folder may not exist yet on a first run; a failure here is not checked and surfaces as
    // the write's error in why.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string text = f->Format();
    return WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), why);
}

SettingsStore::SettingsStore() : path_(SettingsPath()) {}

SettingsStore::SettingsStore(const QString& file) : path_(file.toStdString()) {}

PlayerSettings SettingsStore::Load() const {
    PlayerSettings out;
    // What a write killed half-way left beside the file goes first.
    RemoveStaleTemporaries(std::filesystem::path(path_).parent_path().string());
    std::string why;
    const std::optional<ini::File> f = ReadSettingsFile(path_, why);
    if (!f) {
        std::fprintf(stderr,
                     "quarvel2: cannot read the settings file %s (%s); playing with the default settings and "
                     "leaving the file as it is\n",
                     path_.c_str(), why.c_str());
        // Load is const, hence the mutable flag; it turns Save into a no-op, so defaults never
        // overwrite a file that exists but could not be read.
        unreadable_ = true;
        return out;
    }
    const std::optional<std::string> screen = f->Get("window/size");
    for (int i = 0; i < 3; ++i)
        if (screen == kScreenNames[i]) out.screen = PlayerSettings::Screen(i);
    out.maximized = ReadBool(*f, "window/maximized", out.maximized);
    out.se_on = ReadBool(*f, "sound/se", out.se_on);
    out.bgm_on = ReadBool(*f, "sound/bgm", out.bgm_on);
    out.effects_volume = ReadInt(*f, "sound/effects_volume", 0, 100, out.effects_volume);
    out.music_volume = ReadInt(*f, "sound/music_volume", 0, 100, out.music_volume);
    out.level = ReadInt(*f, "rules/level", 0, 4, out.level);
    out.help_seen = ReadBool(*f, "help/seen", out.help_seen);
    return out;
}

bool SettingsStore::Save(const PlayerSettings& p) {
    // Cleared first so Error reports only this call; a skipped write returns true with it empty.
    error_.clear();
    if (unreadable_) return true;
    return UpdateSettingsFile(
        path_,
        [&p](ini::File& f) {
            f.Set("window/size", kScreenNames[int(p.screen)]);
            f.Set("window/maximized", p.maximized ? "true" : "false");
            f.Set("sound/se", p.se_on ? "true" : "false");
            f.Set("sound/bgm", p.bgm_on ? "true" : "false");
            f.Set("sound/effects_volume", std::to_string(p.effects_volume));
            f.Set("sound/music_volume", std::to_string(p.music_volume));
            f.Set("rules/level", std::to_string(p.level));
            f.Set("help/seen", p.help_seen ? "true" : "false");
        },
        error_);
}

}  // namespace quarvel::app
