// The sequences around a match: filling and landing before it, the result and the exits after.
#include <gtest/gtest.h>

#include "data/chara_anim.h"
#include "fixture.h"
#include "assets/catalog.h"
#include "matchview/sequences.h"
#include "scenes.h"
#include "../common/pictures.h"
#include "world.h"

namespace quarvel::test {
namespace {

// Reads one pixel of the combined imgall screen picture; the caption checks compare it against
// Letters(x, y), a pixel of the letter sheet, at a fixed screen point.
uint32_t Px(const World& w, int x, int y) { return Pics(w).imgall.At(x, y); }

// --- Pre-match -------------------------------------------------------------------------------

struct FillCase {
    // Depths below 8 are expected to be filled and raised to 8; stage 7 is expected to fill in a
    // fixed pattern instead of a random one.
    int left_depth, right_depth, stage;
};

class PreMatchFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(PreMatchFill, FillsShallowFieldsOnly) {
    const FillCase k = GetParam();
    auto world = MakeMatchWorld();
    World& w = *world;
    w.shell.Scene = ScenePreMatch;
    w.match.Stage = uint8_t(k.stage);
    w.match.Depth = {uint8_t(k.left_depth), uint8_t(k.right_depth)};
    PreMatchFrame(w);
    const Picture& tiles = GetPicture(Pic::imgbrock);
    for (int p = 0; p < 2; ++p) {
        const int depth = p == 0 ? k.left_depth : k.right_depth;
        // The fill raises a shallow depth to 8 and leaves a deeper one as it is: depth 3 becomes
        // 8, and 18 stays 18.
        EXPECT_EQ(w.match.Depth[p], std::max(depth, 8));
        for (int c = 1; c <= 6; ++c) {
            for (int r = 1; r <= 9; ++r) {
                const int code = w.match.Field[size_t(Cell(p, c, r))];
                // A field at depth 8 or more gets nothing. Otherwise the rows above depth + 2 stay
                // empty: depth 3 leaves rows 1–4 empty and fills 5–9, depth 0 fills rows 2–9, and
                // depth 7 fills row 9 only.
                if (depth >= 8 || r < depth + 2) {
                    EXPECT_EQ(code, 0) << p << " " << c << " " << r;
                    continue;
                }
                // On stage 7 each column takes its own code, c + 6, so columns 1–6 hold 7–12.
                // Other stages may put any code from 7 to 12 in a cell.
                if (k.stage == 7) {
                    EXPECT_EQ(code, c + 6);
                } else {
                    EXPECT_TRUE(code >= 7 && code <= 12) << code;
                }
                // Its tiles are in the field pictures.
                const int x = 140 * p + 20 * (c - 1) + 7, y = 20 * (r - 1) + 9;
                // Each field is 140 pixels across in the field pictures and each cell is 20
                // square. The sample point (7, 9) in the cell must match the same point of that
                // code's tile, where imgbox[3] takes the tile sheet's second row (y + 20) and
                // imgbox[2] its first.
                EXPECT_EQ(Pics(w).imgbox[3].At(x, y), tiles.At(20 * code + 7, 20 + 9));
                EXPECT_EQ(Pics(w).imgbox[2].At(x, y), tiles.At(20 * code + 7, 9));
            }
        }
    }
}

// The cases cover depths below, at and above 8 on either side, and stage 7 both with a fill and
// with a side left untouched.
INSTANTIATE_TEST_SUITE_P(PreMatch, PreMatchFill,
                         ::testing::Values(FillCase{0, 9, 0}, FillCase{3, 7, 2}, FillCase{8, 18, 4},
                                           FillCase{7, 0, 7}, FillCase{2, 2, 7}));

// World a has both depths at 9, so nothing is filled. World b fills both sides at depth 4 on stage
// 7. Equal generator states afterward show that the stage-7 fill used no random numbers.
TEST(PreMatch, StageSevenDrawsNoRandomNumbersForTheFill) {
    auto a = MakeMatchWorld();
    auto b = MakeMatchWorld();
    for (World* w : {a.get(), b.get()}) {
        w->shell.Scene = ScenePreMatch;
        w->match.Depth = {9, 9};
    }
    b->match.Stage = 7;
    b->match.Depth = {4, 4};
    PreMatchFrame(*a);
    PreMatchFrame(*b);
    EXPECT_EQ(a->rng.state, b->rng.state);
}

// Runs frames until the scene leaves pre-match, capped at 400. It records the left character's
// pictures while LandState is 0, the frame it turns 1 (landed) and the frame it turns 2 (rising).
TEST(PreMatch, CharactersFallLandAndTheFieldsRise) {
    auto world = MakeMatchWorld();
    World& w = *world;
    w.shell.Scene = ScenePreMatch;
    w.match.Depth = {9, 12};
    std::vector<int> fall_frames;
    int landed_at = -1, rising_at = -1;
    for (int f = 0; f < 400 && w.shell.Scene == ScenePreMatch; ++f) {
        PreMatchFrame(w);
        if (w.view.LandState[0] == 0) fall_frames.push_back(w.match.DiggerFrame[0]);
        if (landed_at < 0 && w.view.LandState[0] == 1) landed_at = f;
        if (rising_at < 0 && w.view.LandState[0] == 2) rising_at = f;
    }
    // From row 1 onto the bottom wall: 2 units a frame, pictures 11 and 3 in turn.
    EXPECT_EQ(landed_at, 16);
    ASSERT_GE(fall_frames.size(), 2u);
    EXPECT_EQ(fall_frames[0], 11);
    EXPECT_EQ(fall_frames[1], 3);
    // Rising starts 23 frames after the landing.
    EXPECT_EQ(rising_at, 16 + 23);
    EXPECT_EQ(w.shell.Scene, SceneMatch);
    EXPECT_EQ(w.shell.SceneTimer, 0);
    EXPECT_EQ(w.match.PlayerPhase[0], 1);
    EXPECT_EQ(w.match.PlayerPhase[1], 1);
    EXPECT_EQ(w.match.DiggerY[0], 4);
    // Rising adds 8 to each depth: 9 becomes 17 and 12 becomes 20.
    EXPECT_EQ(w.match.Depth[0], 17);
    EXPECT_EQ(w.match.Depth[1], 20);
}

// Both characters landed and back in the top row, fields ready.
std::unique_ptr<World> ReadyWorld() {
    auto world = MakeMatchWorld();
    World& w = *world;
    w.shell.Scene = ScenePreMatch;
    // SceneTimer 1 with LandState 2 on both sides puts the scene just after the rise. MatchNo 3 is
    // the digit the match-number test looks for.
    w.shell.SceneTimer = 1;
    w.view.LandState = {2, 2};
    w.match.DiggerAct = {ActRest, ActRest};
    w.match.MatchNo = 3;
    FillField(w, 0);
    FillField(w, 1);
    return world;
}

TEST(PreMatch, CaptionsByTheSceneTimer) {
    auto world = ReadyWorld();
    World& w = *world;
    // Both back in the top row: the match number is cut short.
    PreMatchFrame(w);
    // The timer jumps from 1 to 101 in one frame instead of counting through the match-number
    // span.
    EXPECT_EQ(w.shell.SceneTimer, 101);
    EXPECT_EQ(Px(w, 80, 96), Letters(128, 0));
    int frames = 1, sound_at = -1;
    while (w.shell.Scene == ScenePreMatch && frames < 100) {
        const int t = w.shell.SceneTimer;
        // Clearing the sound requests before each frame ties any request seen afterward to that
        // one frame.
        w.sound.SeRequest = {0, 0};
        PreMatchFrame(w);
        ++frames;
        // Sound 21 comes with the ring reset to radius 0 at x 159. It must be requested once only.
        if (w.sound.SeRequest[0] == 21) {
            EXPECT_EQ(sound_at, -1) << "heard twice";
            sound_at = t;
            EXPECT_EQ(w.shots.RingRadius, 0);
            EXPECT_EQ(w.shots.RingX, 159);
        }
        // From timer 130 the start caption at (96, 80) replaces the one at (80, 96).
        if (t >= 130) { EXPECT_EQ(Px(w, 96, 80), Letters(0, 0)) << t; }
        if (t < 130) { EXPECT_EQ(Px(w, 80, 96), Letters(128, 0)) << t; }
    }
    EXPECT_EQ(sound_at, 130);
    EXPECT_EQ(w.shell.Scene, SceneMatch);
    // Frame 1 takes the timer to 101, frame 31 is the one at 130, and five more run at 131–135
    // before the scene turns to the match.
    EXPECT_EQ(frames, 36);  // the start caption stands six frames
}

// The right character at DiggerY 8 is not in the top row. So the timer only steps from 1 to 2 and
// the match-number caption is drawn.
TEST(PreMatch, MatchNumberWhileACharacterIsStillDown) {
    auto world = ReadyWorld();
    World& w = *world;
    w.match.DiggerY[1] = 8;
    PreMatchFrame(w);
    EXPECT_EQ(w.shell.SceneTimer, 2);
    EXPECT_EQ(Px(w, 88, 100), Letters(200, 104));
    const Picture& num3 = GetPicture(Pic::imgnum3);
    // Black pixels of the digit are skipped as transparent. The &= keeps the result false once any
    // drawn pixel differs from digit 3 in the sheet (column 3, second row, 24×24) at screen (208,
    // 100).
    bool digit_shown = true;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (num3.At(24 * 3 + x, 24 + y) != kBlack) digit_shown &= Px(w, 208 + x, 100 + y) == num3.At(72 + x, 24 + y);
    EXPECT_TRUE(digit_shown);
}

TEST(PreMatch, StartsOverAfterTwoHundredWhileAFieldIsNotReady) {
    auto world = ReadyWorld();
    World& w = *world;
    // Past 200 with the right side still landing (LandState 1), the frame shows the caption at
    // (96, 80), resets the timer to 1 and stays in pre-match. The next frame draws the match
    // number again.
    w.shell.SceneTimer = 201;
    w.view.LandState[1] = 1;  // still landing
    w.match.DiggerY[1] = 36;
    PreMatchFrame(w);
    EXPECT_EQ(Px(w, 96, 80), Letters(0, 0));
    EXPECT_EQ(w.shell.SceneTimer, 1);
    EXPECT_EQ(w.shell.Scene, ScenePreMatch);
    PreMatchFrame(w);
    EXPECT_EQ(Px(w, 88, 100), Letters(200, 104));
}

// --- Post-match ------------------------------------------------------------------------------

struct PostCase {
    const char* name;
    uint8_t mode;
    uint8_t right_kind;
    // Stored as panel.UpDown2. By the cases, a set ends once the winner reaches this many wins:
    // Point 3 at 2–2 ends it, and Point 2 at 0–0 goes on.
    int point;
    int left_wins, right_wins;  // before this match
    int winner;
    int button_at;  // frame of a Button press, -1 none
    int want_scene;
    // Without a button press, each case leaves at timer 151.
    int want_leave;  // SceneTimer when leaving
    bool want_bonus;
};

std::unique_ptr<World> PostWorld(const PostCase& k) {
    auto world = MakeMatchWorld();
    World& w = *world;
    w.shell.Scene = ScenePostMatch;
    w.shell.GameMode = k.mode;
    w.shell.PlayerKind = {KindHuman, k.right_kind};
    w.panel.UpDown2 = k.point;
    MatchState& m = w.match;
    m.WinCount = {uint8_t(k.left_wins), uint8_t(k.right_wins)};
    // MatchResult is 1 for the winner and 2 for the loser.
    m.MatchResult = {uint8_t(k.winner == 0 ? 1 : 2), uint8_t(k.winner == 1 ? 1 : 2)};
    // Chara 3 and 5 choose the CharaAnim rows in the timeline test and the VsRecord slots in the
    // records test.
    m.Chara = {3, 5};
    m.Depth[size_t(k.winner)] = 26;
    m.Depth[size_t(1 - k.winner)] = 20;
    // BonusTimer 1234 feeds the time part of the bonus worked out in the exit test.
    m.BonusTimer = 1234;
    m.Score = {5000, 7000};
    for (int p = 0; p < 2; ++p) {
        // Both fields are filled with code 9, and both characters rest at DiggerY 36, which the
        // timeline test treats as the bottom row.
        FillField(w, p, 9);
        m.DiggerY[p] = 36;
        m.DiggerAct[p] = ActRest;
    }
    // Four empty cells in the bottom three rows of the winner's field, two higher up.
    for (auto [c, r] : {std::pair{1, 7}, {2, 8}, {6, 9}, {4, 9}, {3, 2}, {5, 5}})
        m.Field[size_t(Cell(k.winner, c, r))] = 0;
    return world;
}

class PostMatchExit : public ::testing::TestWithParam<PostCase> {};

TEST_P(PostMatchExit, LeavesWhereTheSetSays) {
    const PostCase& k = GetParam();
    auto world = PostWorld(k);
    World& w = *world;
    // The bonus is 10 per BonusTimer unit, plus 100 for each of the four empty cells counted into
    // EmptyBonusCells, plus 6000: 12340 + 400 + 6000 = 18740. It goes only to the winner, and only
    // in cases that expect the bonus panel.
    const int bonus = 10 * 1234 + 100 * 4 + 1000 * 6;
    const std::array<int32_t, 2> score_before = w.match.Score;
    int frames = 0;
    // The 400-frame cap ends the loop even if the scene never changes.
    while (w.shell.Scene == ScenePostMatch && frames < 400) {
        const int t = w.shell.SceneTimer;
        w.input.Pad = {0, 0};
        // Only the winner's pad is pressed, and only on the frame whose starting timer equals
        // button_at.
        if (t == k.button_at) w.input.Pad[size_t(k.winner)] = PadButton;
        PostMatchFrame(w);
        ++frames;
        // At timer 64 the bonus panel pixel shows exactly when a bonus is expected.
        if (t == 64) { EXPECT_EQ(Px(w, 118, 60) == Letters(120, 200), k.want_bonus) << "bonus panel"; }
    }
    EXPECT_EQ(w.shell.Scene, k.want_scene);
    EXPECT_EQ(w.shell.SceneTimer, k.want_leave);
    EXPECT_EQ(w.view.EmptyBonusCells, 4);
    EXPECT_EQ(w.match.WinCount[size_t(k.winner)], (k.winner == 0 ? k.left_wins : k.right_wins) + 1);
    EXPECT_EQ(w.match.WinCount[size_t(1 - k.winner)], k.winner == 0 ? k.right_wins : k.left_wins);
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(w.match.Score[size_t(p)], score_before[size_t(p)] + (k.want_bonus && p == k.winner ? bonus : 0));
}

// A button at timer 64 leaves on that frame. At 63 it is ignored and the scene runs to 151. The
// CPU winning, versus play and practice give no bonus panel.
INSTANTIATE_TEST_SUITE_P(
    PostMatch, PostMatchExit,
    ::testing::Values(
        PostCase{"human_wins_1p_point1", Mode1P, KindCpu, 1, 0, 0, 0, -1, 5, 151, true},
        PostCase{"human_wins_1p_point2_first", Mode1P, KindCpu, 2, 0, 0, 0, -1, 21, 151, true},
        PostCase{"human_wins_1p_point3_decider", Mode1P, KindCpu, 3, 2, 2, 0, -1, 5, 151, true},
        PostCase{"cpu_wins_1p", Mode1P, KindCpu, 1, 0, 0, 1, -1, 5, 151, false},
        PostCase{"cpu_wins_1p_not_over", Mode1P, KindCpu, 2, 0, 0, 1, -1, 21, 151, false},
        PostCase{"button_leaves_from_64", Mode1P, KindCpu, 2, 1, 0, 0, 64, 5, 64, true},
        PostCase{"button_too_early", Mode1P, KindCpu, 2, 1, 0, 0, 63, 5, 151, true},
        PostCase{"vs_set_over", ModeVs, KindHuman, 1, 0, 0, 1, -1, 27, 151, false},
        PostCase{"vs_point3_goes_on", ModeVs, KindHuman, 3, 2, 1, 1, 100, 21, 100, false},
        PostCase{"practice_over", ModePractice, KindAbsent, 1, 0, 0, 0, -1, 16, 151, false},
        PostCase{"practice_point2_goes_on", ModePractice, KindAbsent, 2, 0, 0, 0, -1, 21, 151, false}),
    [](const ::testing::TestParamInfo<PostCase>& c) { return std::string(c.param.name); });

TEST(PostMatch, ScoreIsCappedAtTheTop) {
    // 990000 plus the 18740 bonus would pass 999999, so the score stops there.
    PostCase k{"", Mode1P, KindCpu, 1, 0, 0, 0, 70, 5, 70, true};
    auto world = PostWorld(k);
    World& w = *world;
    w.match.Score[0] = 990000;
    // 71 frames run the timer from 0 through 70, the frame with the press.
    for (int f = 0; f < 71; ++f) {
        w.input.Pad = {0, 0};
        if (w.shell.SceneTimer == 70) w.input.Pad[1] = PadButton;  // either pad leaves
        PostMatchFrame(w);
    }
    EXPECT_EQ(w.shell.Scene, SceneMatchResultSetUp);
    EXPECT_EQ(w.match.Score[0], 999999);
}

TEST(PostMatch, VsRecordsCountTheSetAndStopAt99) {
    PostCase k{"", ModeVs, KindHuman, 1, 0, 0, 0, 64, 27, 64, false};
    {
        auto world = PostWorld(k);
        World& w = *world;
        // With the count at 4, one finished versus set should make it 5.
        w.view.VsMatchCount = 4;
        for (int f = 0; f < 65; ++f) {
            w.input.Pad = {uint8_t(w.shell.SceneTimer == 64 ? PadButton : 0), 0};
            PostMatchFrame(w);
        }
        EXPECT_EQ(w.shell.Scene, SceneRecordsSetUp);
        EXPECT_EQ(w.view.VsMatchCount, 5);
        // Each side's record holds two bytes per chara (wins at 2·chara, losses at 2·chara + 1),
        // and slots 16 and 17 take a win and a loss too.
        std::array<uint8_t, 18> left{}, right{};
        left[2 * 3] = 1;       // acha won
        left[16] = 1;
        right[2 * 5 + 1] = 1;  // goo lost
        right[17] = 1;
        EXPECT_EQ(w.view.VsRecord[0], left);
        EXPECT_EQ(w.view.VsRecord[1], right);
    }
    {
        auto world = PostWorld(k);
        World& w = *world;
        // Values at 99 stay there, and 98 reaches 99, so 99 is the top.
        w.view.VsMatchCount = 99;
        w.view.VsRecord[0][6] = 99;
        w.view.VsRecord[0][16] = 99;
        w.view.VsRecord[1][17] = 98;
        for (int f = 0; f < 65; ++f) {
            w.input.Pad = {uint8_t(w.shell.SceneTimer == 64 ? PadButton : 0), 0};
            PostMatchFrame(w);
        }
        EXPECT_EQ(w.view.VsMatchCount, 99);
        EXPECT_EQ(w.view.VsRecord[0][6], 99);
        EXPECT_EQ(w.view.VsRecord[0][16], 99);
        EXPECT_EQ(w.view.VsRecord[1][17], 99);
    }
}

// A default-built World starts with no versus sets counted.
TEST(PostMatch, FreshWorldHasNoVsSets) {
    auto world = std::make_unique<World>();
    EXPECT_EQ(world->view.VsMatchCount, 0);
    EXPECT_EQ(world->view.VsRecord[0][16], 0);
}

TEST(PostMatch, Timeline) {
    // Point 2 with the left side at 1 win before the match, so this win is its second.
    PostCase k{"", Mode1P, KindCpu, 2, 1, 0, 0, -1, 5, 151, true};
    auto world = PostWorld(k);
    World& w = *world;
    w.match.DiggerY[1] = 20;  // still up when the blocks go
    for (int t = 0; t < 100; ++t) {
        // The scene timer starts at 0 and rises by one each frame.
        ASSERT_EQ(w.shell.SceneTimer, t);
        w.sound.SeRequest = {0, 0};
        PostMatchFrame(w);
        if (t == 0) {
            EXPECT_EQ(w.sound.SeRequest[0], 23);
            int thrown = 0;
            for (const FlyingBlockRecord& b : w.shots.FlyingBlocks) thrown += b.Kind > 0;
            // Each field has 54 cells (6 × 9) and six were emptied in the winner's field, which
            // leaves 102 blocks thrown. Slot 0 stays unused.
            EXPECT_EQ(thrown, 2 * 54 - 6);
            EXPECT_EQ(w.shots.FlyingBlocks[0].Kind, 0);
        }
        // The caption moves up 16 pixels a frame, waits at y 88 from timer 9 to 19, then goes on
        // moving up: 408 − 16·25 = 8 at timer 25.
        if (t == 5) { EXPECT_EQ(Px(w, 64, 224 - 16 * 5), Letters(128, 32)); }
        if (t == 9) { EXPECT_EQ(w.shots.RingRadius, 0); }
        if (t >= 9 && t < 20) { EXPECT_EQ(Px(w, 64, 88), Letters(128, 32)) << t; }
        if (t == 25) { EXPECT_EQ(Px(w, 64, 408 - 16 * 25), Letters(128, 32)); }
        if (t == 30) {
            // The win and lose captions are absent at timer 30 and appear at 31. The loser's sits
            // 168 pixels to the right, over the other field.
            EXPECT_NE(Px(w, 28, 32), Letters(128, 80));
            EXPECT_NE(Px(w, 64, 88), Letters(128, 32));
        }
        if (t == 31) {
            EXPECT_EQ(Px(w, 28, 32), Letters(128, 80));         // win
            EXPECT_EQ(Px(w, 28 + 168, 32), Letters(224, 80));   // lose
        }
        // The character up in the field drops 2 units a frame to the bottom row.
        if (t == 7) { EXPECT_EQ(w.match.DiggerY[1], 36); }
        if (t >= 30 && t < 64) {
            EXPECT_EQ(w.match.DiggerAct[0], ActRunEnd);
            // From timer 30 to 63 the winner (chara 3) plays row 5 and the loser (chara 5) plays
            // row 7, one picture every three frames. From 64 the loser's row 8 is indexed by its
            // own DiggerTimer.
            EXPECT_EQ(w.match.DiggerFrame[0], data::CharaAnim[3][5][(t - 30) / 3]);
            EXPECT_EQ(w.match.DiggerFrame[1], data::CharaAnim[5][7][(t - 30) / 3]);
        }
        if (t >= 64) { EXPECT_EQ(w.match.DiggerFrame[1], data::CharaAnim[5][8][w.match.DiggerTimer[1] / 3]); }
    }
    // The winner's gauge: with Point 2 a win fills 17 pixels of the stage picture; the
    // loser's gauge is untouched.
    const Picture& stage = Pics(w).imgbox[8];
    // The left gauge column at x 141 fills down from y 35, 17 pixels per win, so two wins colour
    // 34 rows from the letter sheet. Row 69 and the right gauge at x 169 still match the plain
    // stage picture.
    EXPECT_EQ(stage.At(141, 35), Letters(60, 64));
    EXPECT_EQ(stage.At(141, 35 + 17 * 2 - 1), Letters(60, 64 + 33));  // two wins now
    EXPECT_EQ(stage.At(141, 35 + 34), StagePx(141, 69));
    EXPECT_EQ(stage.At(169, 35), StagePx(169, 35));
}

TEST(PostMatch, ThrownBlocksStopAtTheTable) {
    auto world = MakeMatchWorld();
    World& w = *world;
    // The left field is filled with code 3 and the right with code 15, so each block's kind shows
    // which field threw it.
    FillField(w, 0, 3);
    FillField(w, 1, 15);
    ThrowFieldBlocks(w);
    const auto& b = w.shots.FlyingBlocks;
    EXPECT_EQ(b[0].Kind, 0);
    // Slot 1 takes the left field's first cell at (16, 28). With the left field full, the right
    // field starts at slot 55, 168 pixels over.
    EXPECT_EQ(b[1].X, 16);
    EXPECT_EQ(b[1].Y, 28);
    EXPECT_EQ(b[54].Kind, 3);
    EXPECT_EQ(b[55].X, 16 + 168);
    EXPECT_EQ(b[105].Kind, 15);
    for (int i = 1; i <= 105; ++i) {
        // Every block thrown up to slot 105 moves upward, DY from −8 to −1, with DX anywhere from
        // −8 to 8.
        EXPECT_GE(b[size_t(i)].DY, -8);
        EXPECT_LE(b[size_t(i)].DY, -1);
        EXPECT_GE(b[size_t(i)].DX, -8);
        EXPECT_LE(b[size_t(i)].DX, 8);
    }
    EXPECT_EQ(w.match.Field[size_t(Cell(1, 6, 9))], 15);  // the field itself stays
}

}  // namespace
}  // namespace quarvel::test
