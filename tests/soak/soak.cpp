// quarvel_soak: the game core played for as many ticks as asked, in one of two ways.
//
// --mode random (the default): random keys, mouse, clicks, menu commands, rule-panel values
// (locked and out of range ones included), focus changes and window sizes. Every so often the
// game is thrown into a scene random play seldom or never reaches (the ending, game over,
// ranking, records, ...).
//
// --mode matches: whole games, the way players play them: through the title and the selects on
// the pads, every match played on both sides' pads by two players who play like the CPU opponent
// (a match still running after a while gets a forced result), 1P stories to their ending or to
// game over, VS sets of several matches, practice, the demo, the ranking and the records. It
// reaches every scene of the game.
//
// Both report how many ticks each scene ran. A scene that stops moving for too long is a stall;
// a crash or sanitizer report ends the run by itself; with --every-scene a scene that never ran
// is an error too.
//
// quarvel_soak --ticks N [--seed S] [--mode random|matches] [--every-scene] [--exe-dir DIR]
// (exit 0: no stall, every scene ran when asked; 1: a stall or a scene that never ran; 2: usage)
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/cpu_players.h"
#include "headless/headless.h"
#include "shell/frame.h"

namespace {

using namespace quarvel;
using quarvel::headless::Event;
using quarvel::headless::Runner;

// splitmix64: the soak's own random numbers, apart from the game's.
struct Rng {
    uint64_t s;
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % uint64_t(n)); }
    bool Chance(int per_mille) { return Below(1000) < per_mille; }
};

// Applies one event before the coming tick; false when the game refused it.
using Apply = std::function<bool(const std::string& action, std::vector<std::string> args)>;

// The scenes of the game's scene table, by number (20 has no entry: nothing ever runs it).
constexpr int kScenes = 29;
constexpr const char* kSceneNames[kScenes] = {
    "reset",          "match set-up",        "match",           "character select set-up", "character select",
    "result set-up",  "match result",        "intro set-up",    "opponent intro",          "pre-match",
    "post-match",     "opening set-up",      "opening",         "title set-up",            "title",
    "boot logo",      "mode select set-up",  "mode select",     "stage select set-up",     "stage select",
    nullptr,          "next match of a set", "game over",       "ending set-up",           "ending",
    "ranking set-up", "ranking",             "records set-up",  "records"};

// ---- --mode random ----

const std::vector<std::string> kKeys = {"T", "V", "F", "H", "Control", "Shift", "Up", "Down", "Left", "Right",
                                        "A", "Z", "0", "9", "K", "Q"};
const std::vector<std::string> kMenus = {"Title", "1P Mode", "VS Mode", "Plactice", "Record", "Rule",
                                         "Small", "Normal", "Large", "SE ON", "BGM ON", "About Quarvel2...",
                                         "Exit", "No Such Item"};
const std::vector<std::string> kControls = {"UpDown1", "UpDown2", "UpDown3", "ScrollBar1", "ScrollBar2",
                                            "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                                            "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9", "Button9"};

// The set-up entries a run is thrown into, with the game mode each needs.
struct Forced {
    uint8_t scene;
    uint8_t mode;
    const char* name;
};
const std::vector<Forced> kForced = {
    {SceneEndingSetUp, Mode1P, "ending"},
    {SceneGameOver, Mode1P, "game over"},
    {SceneRankingSetUp, Mode1P, "ranking"},
    {SceneRecordsSetUp, ModeNone, "records"},
    {SceneOpponentIntroSetUp, Mode1P, "opponent intro"},
    {SceneMatchResultSetUp, ModeVs, "match result"},
    {SceneMatchSetUp, ModeVs, "vs match"},
    {SceneMatchSetUp, ModePractice, "practice match"},
    {SceneMatchSetUp, ModeDemo, "demo match"},
    {SceneOpeningSetUp, ModeNone, "opening"},
    {SceneTitleSetUp, ModeNone, "title"},
    {SceneModeSelectSetUp, ModeNone, "mode select"},
    {SceneCharaSelectSetUp, ModeVs, "chara select"},
    {SceneStageSelectSetUp, ModeVs, "stage select"},
};

class RandomPlayer {
public:
    explicit RandomPlayer(Rng& rng) : rng_(rng) {}
    // Input for the coming tick.
    void BeforeTick(World& w, const Apply& apply) {
        if (rng_.Chance(200)) apply(rng_.Chance(500) ? "key-down" : "key-up", {Pick(kKeys)});
        if (rng_.Chance(30)) apply("key", {Pick(kKeys)});
        if (rng_.Chance(40)) {
            if (rng_.Chance(100)) apply("mouse", {"out"});
            else apply("mouse", {std::to_string(rng_.Below(1500) - 100), std::to_string(rng_.Below(1100) - 100)});
        }
        if (rng_.Chance(20)) apply("click", {});
        if (rng_.Chance(3)) {
            const std::string& m = Pick(kMenus);
            // "Exit" ends this game; a new one starts on the next tick.
            if (m != "Exit" || rng_.Chance(50)) apply("menu", {m});
        }
        if (!w.panel.Visible && rng_.Chance(1)) apply("menu", {"Rule"});
        if (w.shell.AboutVisible && rng_.Chance(30)) apply("about-ok", {});
        if (w.panel.Visible) {
            if (rng_.Chance(100)) apply("panel", {Pick(kControls), std::to_string(rng_.Below(24) - 2)});
            if (rng_.Chance(20)) apply("panel-ok", {});
        }
        if (inactive_for_ > 0) {
            if (--inactive_for_ == 0) apply("activate", {});
        } else if (rng_.Chance(2)) {
            apply("deactivate", {});
            inactive_for_ = 1 + rng_.Below(40);
        }
        if (rng_.Chance(2)) apply(rng_.Chance(500) ? "maximize" : "restore", {});
        if (rng_.Chance(1) && w.shell.MainEnabled) {
            // Thrown into a scene, with plausible values for what it reads.
            const Forced& f = kForced[size_t(rng_.Below(int(kForced.size())))];
            w.shell.GameMode = f.mode;
            w.shell.PlayerKind = {KindHuman, f.mode == Mode1P ? KindCpu : KindHuman};
            w.match.Chara = {uint8_t(rng_.Below(8)), uint8_t(rng_.Below(8))};
            w.match.Stage = uint8_t(rng_.Below(8));
            w.match.Score = {rng_.Below(1000000), rng_.Below(1000000)};
            w.shell.Scene = f.scene;
            w.shell.SceneTimer = 0;
            ++forced;
        }
    }
    bool inactive() const { return inactive_for_ > 0; }
    void NewGame() { inactive_for_ = 0; }
    uint64_t forced = 0;

private:
    const std::string& Pick(const std::vector<std::string>& v) { return v[size_t(rng_.Below(int(v.size())))]; }
    Rng& rng_;
    int inactive_for_ = 0;
};

// ---- --mode matches ----

class MatchPlayer {
public:
    explicit MatchPlayer(Rng& rng) : rng_(rng), cpu_(rng.Next()) {}

    void BeforeTick(World& w, const Apply& apply) {
        const uint8_t scene = w.shell.Scene;
        if (scene != last_scene_) {
            Entered(scene);
            last_scene_ = scene;
            in_scene_ = 0;
        } else {
            ++in_scene_;
        }
        switch (scene) {
            case SceneTitle:
                if (plan_ == Plan::Demo) break;  // left alone, the title starts the demo
                if (in_scene_ == press_at_) {
                    // A set of one, two or three matches (the rule panel's Point).
                    apply("panel", {"UpDown2", std::to_string(1 + rng_.Below(3))});
                    apply("key", {"Control"});
                }
                break;
            case SceneModeSelect: {
                if (w.shell.SceneTimer == 0 || in_scene_ % 2 != 0) break;
                const int cursor = w.shell.SceneWorkA;
                const int target = plan_ == Plan::Vs ? 1 : plan_ == Plan::Practice ? 2 : plan_ == Plan::Records ? 4 : 0;
                if (cursor < target) apply("key", {"V"});
                else if (cursor > target) apply("key", {"T"});
                else apply("key", {plan_ == Plan::Vs && rng_.Chance(500) ? "Shift" : "Control"});
                break;
            }
            case SceneMatch:
                if (w.shell.GameMode == ModeDemo) break;  // any Button would end the demo
                Play(w, apply);
                if (in_scene_ >= match_cap_) ForceResult(w);
                break;
            case SceneMatchSetUp:
            case ScenePreMatch:
            case SceneNextMatch:
                break;  // the game runs these by itself
            case SceneRanking:
            case SceneRecords: {
                if (in_scene_ % press_every_ != press_every_ - 1) break;
                if (w.shell.GameMode != ModeNone) {
                    // After a game or a set: the title next (the records' cursor to the right,
                    // then a Button), for the next plan. The ranking goes there by itself.
                    if (scene == SceneRecords && w.shell.SceneWorkA != 1) apply("key", {"H"});
                    else apply("key", {"Control"});
                    break;
                }
                // The tables on their own: from one to the other, then (the third choice) back to
                // the mode select. Now and then the first choice, which clears a table.
                const int32_t cursor = scene == SceneRanking ? w.shell.SceneWorkB : w.shell.SceneWorkA;
                const int want = ++table_presses_ > 2 ? 2 : rng_.Chance(100) ? 0 : 1;
                if (cursor < want) apply("key", {"H"});
                else if (cursor > want) apply("key", {"F"});
                else apply("key", {"Control"});
                break;
            }
            default:
                // Menus and sequences: a player presses a Button now and then, sometimes a
                // direction first.
                if (w.shell.GameMode == ModeDemo && scene != SceneRanking) break;
                if (in_scene_ % press_every_ == press_every_ - 1) {
                    if (rng_.Chance(300)) apply("key", {test::kPadKeys[rng_.Below(2)][rng_.Below(4)]});
                    else apply("key", {rng_.Chance(500) ? "Control" : "Shift"});
                }
        }
    }

    void NewGame() {
        last_scene_ = 0xFF;
        plan_ = Plan::Demo;
    }
    uint64_t forced = 0;   // matches given a result
    uint64_t matches = 0;  // matches played

private:
    enum class Plan { Vs, Practice, Records, Demo, StoryLost, StoryWon, Count };

    void Entered(uint8_t scene) {
        if (scene == SceneTitle || (scene == SceneModeSelectSetUp && last_scene_ != SceneTitle)) {
            // A new game: the next plan, in turn, so each comes up soon. (At the mode select the
            // demo is out of reach: a VS set instead.)
            plan_ = Plan((next_plan_++) % int(Plan::Count));
            if (scene == SceneModeSelectSetUp && plan_ == Plan::Demo) plan_ = Plan::Vs;
            played_ = false;
            table_presses_ = 0;
            lose_round_ = 1 + rng_.Below(7);
            press_at_ = uint32_t(20 + rng_.Below(200));
        }
        if (scene == SceneMatch) {
            ++matches;
            played_ = true;
            // Mostly short (a result forced early takes the game on to the next scene soon); now
            // and then a long one, which the players often finish themselves.
            match_cap_ = uint32_t(rng_.Chance(125) ? 400 + rng_.Below(3000) : 40 + rng_.Below(400));
        }
        press_every_ = uint32_t(4 + rng_.Below(40));
    }

    // Both players' pads for this tick, as keys, for the sides people play.
    void Play(World& w, const Apply& apply) {
        const std::array<uint8_t, 2> pads = cpu_.Pads(w);
        for (int p = 0; p < 2; ++p) {
            if (w.shell.PlayerKind[size_t(p)] != KindHuman) continue;
            for (int bit = 0; bit < 5; ++bit)
                if (pads[size_t(p)] & (1 << bit)) apply("key", {test::kPadKeys[p][bit]});
        }
    }

    // A match that runs long ends here: a story won goes on to its ending, a story lost ends at
    // its chosen round, a VS match goes either way.
    void ForceResult(World& w) {
        const auto& kind = w.shell.PlayerKind;
        int winner = rng_.Below(2);
        if (w.shell.GameMode == Mode1P) {
            const int human = kind[0] == KindHuman ? 0 : 1;
            const bool lose = plan_ == Plan::StoryLost && w.match.Round >= lose_round_;
            winner = lose ? 1 - human : human;
        } else if (kind[0] == KindAbsent || kind[1] == KindAbsent) {
            winner = kind[0] == KindAbsent ? 1 : 0;
        }
        w.match.MatchResult = {uint8_t(winner == 0 ? 1 : 2), uint8_t(winner == 1 ? 1 : 2)};
        ++forced;
        match_cap_ = ~0u;
    }

    Rng& rng_;
    test::CpuPlayers cpu_;
    Plan plan_ = Plan::Demo;
    int next_plan_ = 0;
    int lose_round_ = 1;
    uint8_t last_scene_ = 0xFF;
    uint32_t in_scene_ = 0;
    uint32_t press_at_ = 30;
    uint32_t press_every_ = 10;
    uint32_t match_cap_ = ~0u;
    bool played_ = false;    // a match of this plan has been played
    int table_presses_ = 0;  // choices made in the ranking and the records on their own
};

uint64_t Fingerprint(const World& w) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(w.shell.Scene);
    mix(w.shell.SceneTimer);
    mix(uint64_t(uint32_t(w.match.MatchTimer)));
    for (uint32_t px : w.screen.imgall.px) mix(px);
    return h;
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "quarvel_soak: %s\nusage: quarvel_soak --ticks N [--seed S] [--mode random|matches] [--every-scene] "
                 "[--exe-dir DIR]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t ticks = 0, seed = 1;
    bool matches_mode = false, every_scene = false;
    std::string exe_dir = QUARVEL_BINARY_DIR "/";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--every-scene") {
            every_scene = true;
            continue;
        }
        if (i + 1 >= argc) return Usage(("missing value after " + a).c_str());
        char* end = nullptr;
        if (a == "--ticks") {
            ticks = std::strtoull(argv[++i], &end, 10);
            if (!end || *end || ticks == 0) return Usage("--ticks needs a positive number");
        } else if (a == "--seed") {
            seed = std::strtoull(argv[++i], &end, 10);
            if (!end || *end) return Usage("--seed needs a number");
        } else if (a == "--mode") {
            const std::string m = argv[++i];
            if (m != "random" && m != "matches") return Usage("--mode is random or matches");
            matches_mode = m == "matches";
        } else if (a == "--exe-dir") {
            exe_dir = argv[++i];
            if (exe_dir.empty() || exe_dir.back() != '/') exe_dir += '/';
        } else {
            return Usage(("unknown argument " + a).c_str());
        }
    }

    Rng rng{seed};
    RandomPlayer random_player(rng);
    MatchPlayer match_player(rng);
    // A tick with no change at all to the scene, its timers or the picture for this long (100 s
    // of play, with input going in) is a stall.
    constexpr uint64_t kStallTicks = 2000;
    constexpr uint64_t kCheckEvery = 20;
    std::unique_ptr<Runner> runner;
    uint32_t local = 0;  // ticks of the current runner
    uint64_t runs = 0, refusals = 0, scene_ticks[256] = {};
    int scenes_run = 0;           // of the 28 scenes of the table
    uint64_t every_scene_by = 0;  // the tick by which every one had run
    uint64_t last_fp = 0, same_since = 0;
    const auto started = std::chrono::steady_clock::now();
    const uint64_t report_every = ticks >= 20000 ? ticks / 20 : ticks;

    for (uint64_t t = 1; t <= ticks; ++t) {
        if (!runner) {
            runner = std::make_unique<Runner>(rng.Next(), exe_dir);
            local = 0;
            ++runs;
            same_since = t;
            random_player.NewGame();
            match_player.NewGame();
        }
        World& w = runner->world();
        std::string error;
        const Apply apply = [&](const std::string& action, std::vector<std::string> args) {
            Event e;
            e.tick = local + 1;
            e.action = action;
            e.args = std::move(args);
            // Menu items that are disabled and rule-panel values that are locked or out of range
            // are refused; the run goes on.
            const bool ok = runner->Apply(e, error);
            if (!ok) ++refusals;
            return ok;
        };
        if (matches_mode) match_player.BeforeTick(w, apply);
        else random_player.BeforeTick(w, apply);

        // The scene the tick runs: the game runs one only while it is active and the About box
        // is closed.
        const bool runs_scene = runner->window().active && !w.shell.AboutVisible;
        const uint8_t scene = w.shell.Scene;
        const uint32_t before = runner->ticks();
        if (!runner->RunUntil(local + 1, {}, error)) {
            std::fprintf(stderr, "quarvel_soak: tick %llu: %s\n", static_cast<unsigned long long>(t), error.c_str());
            return 1;
        }
        local = runner->ticks();
        if (local == before || runner->window().closed || w.shell.TerminateRequested) {
            // The game ended itself (Exit, or the canvas is missing, which would be a set-up fault).
            if (w.shell.TerminateRequested) {
                std::fprintf(stderr, "quarvel_soak: the game asked to end at tick %llu\n", static_cast<unsigned long long>(t));
                return 1;
            }
            quarvel::formclose(w);
            runner.reset();
            continue;
        }
        if (runs_scene && scene_ticks[scene]++ == 0 && scene < kScenes && kSceneNames[scene] != nullptr &&
            ++scenes_run == kScenes - 1)
            every_scene_by = t;
        if (t % kCheckEvery == 0 && !random_player.inactive()) {
            const uint64_t fp = Fingerprint(w);
            if (fp != last_fp) {
                last_fp = fp;
                same_since = t;
            } else if (t - same_since >= kStallTicks && !w.shell.AboutVisible && !w.panel.Visible) {
                std::fprintf(stderr, "quarvel_soak: stall: scene %d unchanged since tick %llu (seed %llu)\n",
                             int(w.shell.Scene), static_cast<unsigned long long>(same_since),
                             static_cast<unsigned long long>(seed));
                return 1;
            }
        }
        if (t % report_every == 0) {
            const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "quarvel_soak: %llu / %llu ticks, %.0f s, %llu games, ", static_cast<unsigned long long>(t),
                         static_cast<unsigned long long>(ticks), secs, static_cast<unsigned long long>(runs));
            if (matches_mode)
                std::fprintf(stderr, "%llu matches, %llu forced results\n",
                             static_cast<unsigned long long>(match_player.matches),
                             static_cast<unsigned long long>(match_player.forced));
            else
                std::fprintf(stderr, "%llu forced scenes, %llu refusals\n",
                             static_cast<unsigned long long>(random_player.forced),
                             static_cast<unsigned long long>(refusals));
        }
    }
    std::fprintf(stderr, "quarvel_soak: ticks each scene ran:\n");
    int never = 0;
    for (int s = 0; s < kScenes; ++s) {
        if (kSceneNames[s] == nullptr) continue;
        std::fprintf(stderr, "quarvel_soak:   %2d %-24s %llu\n", s, kSceneNames[s],
                     static_cast<unsigned long long>(scene_ticks[s]));
        if (scene_ticks[s] == 0) ++never;
    }
    for (int s = kScenes; s < 256; ++s)
        if (scene_ticks[s]) std::fprintf(stderr, "quarvel_soak:   %2d (no such scene)          %llu\n", s,
                                         static_cast<unsigned long long>(scene_ticks[s]));
    if (every_scene && never > 0) {
        std::fprintf(stderr, "quarvel_soak: %d scene(s) never ran (seed %llu)\n", never,
                     static_cast<unsigned long long>(seed));
        return 1;
    }
    if (every_scene_by)
        std::fprintf(stderr, "quarvel_soak: every scene had run by tick %llu\n",
                     static_cast<unsigned long long>(every_scene_by));
    std::fprintf(stderr, "quarvel_soak: no crash, no stall%s\n", every_scene ? ", every scene ran" : "");
    return 0;
}
