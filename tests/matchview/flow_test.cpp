// The sequences through the scene table: the committed 1P script played by the headless runner,
// with the match decided by hand once it runs, so that the check does not depend on how well
// either side plays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "headless/headless.h"
#include "scenes.h"
#include "../common/pictures.h"
#include "world.h"

namespace quarvel::test {
namespace {

std::vector<headless::Event> Script(const std::string& name) {
    std::ifstream in(std::string(QUARVEL_SOURCE_DIR) + "/tests/matchview/scripts/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto events = headless::ParseEvents(text.str(), error);
    EXPECT_TRUE(events.has_value()) << error;
    return events.value_or(std::vector<headless::Event>{});
}

// Runs tick by tick until `done` holds; false when it never does within `limit` ticks.
template <typename Pred>
bool RunUntil(headless::Runner& r, const std::vector<headless::Event>& events, uint32_t limit, Pred done) {
    std::string error;
    for (uint32_t tick = r.ticks() + 1; tick <= limit; ++tick) {
        if (!r.RunUntil(tick, events, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        if (done(r.world())) return true;
    }
    return false;
}

// Masked draw of the letters sheet at the given place, as the game would draw it.
bool ShowsLetters(const Screen& s, int dx, int dy, int width, int height, int sx, int sy) {
    int opaque = 0, matching = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (s.imgbox[0].At(sx + x, sy + y) != kBlack) continue;
            ++opaque;
            matching += s.imgall.At(dx + x, dy + y) == s.imgbox[1].At(sx + x, sy + y);
        }
    }
    return opaque > 0 && matching == opaque;
}

TEST(Flow, OnePlayerMatchFromPreMatchToResult) {
    headless::Runner r(7, std::string(QUARVEL_BINARY_DIR) + "/");
    const auto events = Script("1p_win.events");
    ASSERT_FALSE(events.empty());

    // Pre-match: the match number, then the start caption, then the match.
    ASSERT_TRUE(RunUntil(r, events, 2000,
                         [](const World& w) { return w.shell.Scene == ScenePreMatch && w.shell.SceneTimer == 20; }));
    EXPECT_TRUE(ShowsLetters(*r.screen(), 88, 100, 120, 24, 200, 104));
    EXPECT_EQ(r.world().match.MatchNo, 1);
    bool start_caption = false;
    ASSERT_TRUE(RunUntil(r, events, 3000, [&](const World& w) {
        if (w.shell.Scene == ScenePreMatch && w.shell.SceneTimer > 130)
            start_caption |= ShowsLetters(*r.screen(), 96, 80, 128, 64, 0, 0);
        return w.shell.Scene == SceneMatch;
    }));
    EXPECT_TRUE(start_caption);
    EXPECT_EQ(r.world().match.PlayerPhase[0], 1);
    EXPECT_EQ(r.world().match.PlayerPhase[1], 1);

    // Decide the match for the human on the left.
    ASSERT_TRUE(RunUntil(r, events, r.ticks() + 50, [](const World&) { return true; }));
    World& w = r.world();
    w.match.MatchResult = {1, 2};
    const int32_t score = w.match.Score[0];
    ASSERT_TRUE(RunUntil(r, events, r.ticks() + 5, [](const World& v) { return v.shell.Scene == ScenePostMatch; }));
    ASSERT_TRUE(RunUntil(r, events, r.ticks() + 100, [](const World& v) { return v.shell.SceneTimer == 70; }));
    EXPECT_TRUE(ShowsLetters(*r.screen(), 118, 60, 84, 24, 120, 200)) << "bonus panel";
    EXPECT_TRUE(ShowsLetters(*r.screen(), 28, 32, 96, 24, 128, 80)) << "win label";
    EXPECT_TRUE(ShowsLetters(*r.screen(), 28 + 168, 32, 96, 24, 224, 80)) << "lose label";
    const int32_t bonus = 10 * w.match.BonusTimer + 100 * w.view.EmptyBonusCells +
                          1000 * (w.match.Depth[0] - w.match.Depth[1]);

    // With Point 1 the set is over: the 1P result screen follows, the bonus paid.
    ASSERT_TRUE(RunUntil(r, events, r.ticks() + 200, [](const World& v) { return v.shell.Scene != ScenePostMatch; }));
    EXPECT_EQ(w.match.Score[0], std::min(score + bonus, 999999));
    EXPECT_EQ(w.match.WinCount[0], 1);
    EXPECT_TRUE(w.shell.Scene == SceneMatchResultSetUp || w.shell.Scene == SceneMatchResult) << int(w.shell.Scene);
}

}  // namespace
}  // namespace quarvel::test
