// The player settings file: the INI form QSettings writes, both ways, and entry by entry, so that
// a damaged line costs its own entry and never the key map.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls_settings.h"
#include "platform/ini_file.h"
#include "settings.h"

namespace quarvel::app {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Players' files were written by QSettings until now, and an older game may read ours.
TEST(SettingsFile, ReadsWhatQSettingsWritesAndWritesWhatItReads) {
    const std::string values[] = {"Small", "true", "", "W", ";", ",", "=", "\"", "\\", "#", "[", "]", "%", "@", "@@x",
                                  " lead", "trail ", "a;b,c=d", "tab\there", "line\nbreak", "\x01" "1ctl", "\x7f",
                                  std::string("nul\0x", 5), std::string("\0" "7", 2), "\xc3\xa9", "\xe6\x97\xa5",
                                  "Ctrl+Q", "030000005e0400008e02000014010000", "a\\x41"};
    const std::string keys[] = {"controls/left_up", "window/size", "odd group/odd key%", "top", "a/b/c"};
    QTemporaryDir tmp;
    int n = 0;
    for (const std::string& key : keys)
        for (const std::string& value : values) {
            const QString shown = QString::fromStdString(key + " = " + value);
            const QString theirs = tmp.filePath(QString("theirs%1.conf").arg(n));
            const QString ours = tmp.filePath(QString("ours%1.conf").arg(n++));
            {
                QSettings q(theirs, QSettings::IniFormat);
                q.setValue(QString::fromStdString(key), QString::fromUtf8(value.data(), qsizetype(value.size())));
            }
            const ini::File read = ini::File::Parse(ReadAll(theirs.toStdString()));
            EXPECT_EQ(read.Get(key), value) << shown.toStdString() << "\n" << ReadAll(theirs.toStdString());

            ini::File written;
            written.Set(key, value);
            WriteAll(ours.toStdString(), written.Format());
            const QSettings q(ours, QSettings::IniFormat);
            EXPECT_EQ(q.status(), QSettings::NoError) << shown.toStdString();
            EXPECT_EQ(q.value(QString::fromStdString(key)).toString().toStdString(), value)
                << shown.toStdString() << "\n" << written.Format();
        }
}

TEST(SettingsFile, ValuesThatAreNotOnePlainStringAreLeftOut) {
    const ini::File f = ini::File::Parse(
        "[a]\nlist=x, y\ntyped=@Variant(\\0\\0\\0\\x7f)\nopen=\"unterminated\nbad=\\q\nend=\\\n"
        "cut=\\x110000\nfine=x ; a comment\nspaced = \"  kept  \"  \n");
    for (const char* key : {"a/list", "a/typed", "a/open", "a/bad", "a/end", "a/cut", "a/missing"})
        EXPECT_FALSE(f.Get(key)) << key;
    EXPECT_EQ(f.Get("a/fine"), "x");
    EXPECT_EQ(f.Get("a/spaced"), "  kept  ");
}

// Keys as QSettings takes them: no slash at either end, none doubled; written back in a form that
// reads back to itself.
TEST(SettingsFile, KeysAreTakenAsQSettingsTakesThem) {
    const ini::File f = ini::File::Parse("[controls]\n/left_up/=W\n=nothing\n[General]\ncontrols\\\\right_up=I\nx/=y\n");
    EXPECT_EQ(f.Get("controls/left_up"), "W");
    EXPECT_EQ(f.Get("controls//left_up/"), "W");
    EXPECT_EQ(f.Get("controls/right_up"), "I");
    EXPECT_EQ(f.Get("x"), "y");
    EXPECT_EQ(f.size(), 3u);
    const std::string written = f.Format();
    EXPECT_EQ(ini::File::Parse(written).Format(), written);
}

// The key map as a player set it, and a window size, with whatever else a file may hold.
const char* const kPlayerFile =
    "[controls]\nleft_up=W\nleft_down=S\nleft_left=A\nleft_right=D\nleft_button=Space\n"
    "right_up=I\nright_down=K\nright_left=J\nright_right=L\nright_button=Return\n"
    "left_pad=030000005e0400008e02000014010000\nright_pad=\n\n"
    "[screen]\nfullscreen=false\n\n"
    "[window]\nsize=Large\nmaximized=false\n\n"
    "[sound]\nse=false\nbgm=true\n\n"
    "[later]\nsomething=kept as it is\n";

KeyMap PlayerKeys() {
    KeyMap m;
    m.keys[0] = {Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D, Qt::Key_Space};
    m.keys[1] = {Qt::Key_I, Qt::Key_K, Qt::Key_J, Qt::Key_L, Qt::Key_Return};
    return m;
}

// One damaged line once made QSettings take the whole file for damaged, and the window's
// settings were then written over it from the defaults, key map and all.
TEST(SettingsFile, OneBadLineKeepsTheKeyMapAndEveryOtherEntry) {
    const std::string bad_lines[] = {
        std::string("\x00\xff\x13garbage[[[", 13),
        "just some words",
        "=no key",
        "[unterminated section",
        "junk=\"an open quote",
        "junk=@Variant(rubbish)",
        "junk=a, list",
        "%zz=bad escape in a key",
        std::string(5000, '#'),
    };
    const std::string path = SettingsPath();
    for (const std::string& bad : bad_lines) {
        for (const std::string& after : {std::string("[screen]"), std::string("[sound]"), std::string("[later]")}) {
            std::string text = kPlayerFile;
            text.insert(text.find(after), bad + "\n");
            WriteAll(path, text);
            const std::string shown = bad.substr(0, 24) + " before " + after;
            SettingsStore store;
            const PlayerSettings s = store.Load();
            EXPECT_EQ(s.screen, PlayerSettings::Screen::Large) << shown;
            EXPECT_FALSE(s.se_on) << shown;
            EXPECT_EQ(LoadControlsSettings().keys, PlayerKeys()) << shown;
            // The window closes and keeps its settings: the rest of the file stays.
            ASSERT_TRUE(store.Save(s)) << shown << ": " << store.Error();
            const ControlsSettings c = LoadControlsSettings();
            EXPECT_EQ(c.keys, PlayerKeys()) << shown << "\n" << ReadAll(path);
            EXPECT_EQ(c.pad_guids[0], "030000005e0400008e02000014010000") << shown;
            EXPECT_EQ(ini::File::Parse(ReadAll(path)).Get("later/something"), "kept as it is") << shown;
            EXPECT_EQ(SettingsStore().Load().screen, PlayerSettings::Screen::Large) << shown;
        }
    }
    std::filesystem::remove(path);
}

// A damaged entry gives its own default, every other entry stays.
TEST(SettingsFile, ADamagedEntryGivesOnlyItsOwnDefault) {
    const struct {
        const char* from;
        const char* to;
    } damage[] = {{"left_up=W", "left_up=Ctrl+W"}, {"right_left=J", "right_left=\"J"}, {"size=Large", "size=Huge"},
                  {"se=false", "se=perhaps"}};
    const std::string path = SettingsPath();
    for (const auto& d : damage) {
        std::string text = kPlayerFile;
        text.replace(text.find(d.from), std::string(d.from).size(), d.to);
        WriteAll(path, text);
        const PlayerSettings s = SettingsStore().Load();
        const ControlsSettings c = LoadControlsSettings();
        KeyMap want = PlayerKeys();
        if (std::string(d.from) == "left_up=W") want.keys[0][RoleUp] = Qt::Key_T;
        if (std::string(d.from) == "right_left=J") want.keys[1][RoleLeft] = Qt::Key_Left;
        EXPECT_EQ(c.keys, want) << d.to;
        EXPECT_EQ(s.screen, std::string(d.from) == "size=Large" ? PlayerSettings::Screen::Normal
                                                                  : PlayerSettings::Screen::Large)
            << d.to;
        EXPECT_EQ(s.se_on, std::string(d.from) == "se=false") << d.to;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace quarvel::app
