// The save file, read and written back: any bytes load without a crash, the written file is one
// whole record that keeps the scores and reserved bytes read, and reading it again changes
// nothing. Then the game shows what it read: the bytes after the record (a file may be longer)
// choose where, so the fuzzer steers there too:
//   byte 40: bit 0, a 1P game has just ended (its score, bytes 41..44, may enter the table);
//            bits 1..3, its character; bits 4..5, the scene: 0 the ranking, 1 a 1P match's
//            set-up (the best score in its frame), 2 the rule panel set from bytes 45..,
//            3 the records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/frame.h"
#include "shell/input.h"
#include "shell/panel.h"
#include "shell/savefile.h"
#include "world.h"

namespace {

std::string g_scratch;
void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

std::string ScratchDir() {
    // Memory-backed when the machine has it: the save is flushed to disk on every write.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quarvel-fuzz-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    g_scratch = pattern;
    std::atexit(RemoveScratch);
    return pattern + "/";
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A game started on the save folder and closed again.
std::vector<uint8_t> LoadAndWrite(const std::string& dir) {
    auto w = std::make_unique<quarvel::World>();
    w->shell.SaveDir = dir;
    quarvel::LoadSaveFile(*w);
    quarvel::WriteSaveFile(*w);
    return ReadAll(dir + "Kez2Data.kez");
}

void ShowWhatItHolds(const std::string& dir, const uint8_t* data, size_t size) {
    using namespace quarvel;
    const uint8_t choice = size > 40 ? data[40] : 0;
    int32_t score = 0;
    if (size >= 45) std::memcpy(&score, data + 41, 4);
    auto game = std::make_unique<World>();
    World& w = *game;
    w.shell.SaveDir = dir;
    formcreate(w, QUARVEL_BINARY_DIR "/", size);
    const bool one_player = choice & 1;
    w.shell.GameMode = one_player ? Mode1P : ModeNone;
    w.shell.PlayerKind = {KindHuman, one_player ? KindCpu : KindHuman};
    w.match.Chara = {uint8_t((choice >> 1) & 7), uint8_t((choice >> 2) & 7)};
    w.match.Score = {score, 0};
    switch ((choice >> 4) & 3) {
        case 0: EnterScene(w.shell, SceneRankingSetUp); break;
        case 1: EnterScene(w.shell, SceneMatchSetUp); break;
        case 2: {
            // Every control as a player would set it; the locked ones refuse.
            static const char* const kControls[] = {"UpDown1",   "UpDown2",   "UpDown3",   "ScrollBar1",
                                                    "ScrollBar2", "CheckBox4", "CheckBox5", "CheckBox6",
                                                    "CheckBox7", "CheckBox8", "CheckBox9"};
            std::string why;
            for (size_t i = 0; i < std::size(kControls) && 45 + i < size; ++i)
                SetPanelControl(w, kControls[i], data[45 + i] % 20, why);
            EnterScene(w.shell, SceneTitleSetUp);
            break;
        }
        default: EnterScene(w.shell, SceneRecordsSetUp); break;
    }
    // The set-up and two frames; then on to the ranking's loop of its featured character without
    // the frames in between (the drawing is not what is tested here, and costs most of the time).
    for (int i = 0; i < 3; ++i) formtimer(w, TickInput{});
    if (w.shell.Scene == SceneRanking) w.shell.SceneTimer = 63;
    for (int i = 0; i < 2; ++i) formtimer(w, TickInput{});
    formclose(w);
    if (ReadAll(dir + "Kez2Data.kez").size() != 40) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = ScratchDir();
    if (FILE* f = std::fopen((dir + "Kez2Data.kez").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const std::vector<uint8_t> first = LoadAndWrite(dir);
    if (first.size() != 40) std::abort();
    // Reserved bytes and scores come back exactly when a whole record was read.
    if (size >= 40 && std::memcmp(first.data(), data, 32) != 0) std::abort();
    const std::vector<uint8_t> second = LoadAndWrite(dir);
    if (second != first) std::abort();
    ShowWhatItHolds(dir, data, size);
    return 0;
}
