// The shared drawing kit: crisp lettering (no antialiased in-between colours) and shapes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kit.h"

namespace {

using namespace art::kit;

// A fresh Image is expected to hold 0 everywhere, so 0 in this set is untouched background.
std::set<uint32_t> Colours(const art::Image& img) { return std::set<uint32_t>(img.px.begin(), img.px.end()); }

TEST(Kit, PixelTextUsesOnlyItsColourAndStaysInItsBox) {
    const std::string texts[] = {"Quarvel 2!", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789 .,:;!?+-*/()"};
    for (const std::string& s : texts) {
        art::Image img(200, 14);
        const int w = Text(img, 3, 2, s, 0xFF8000);
        // The returned width is the advance that TextWidth predicts, and it bounds the pixels
        // checked below.
        EXPECT_EQ(w, TextWidth(s));
        // Exactly two values means no blended edge colour was written and no pixel was left partly
        // drawn.
        EXPECT_EQ(Colours(img), (std::set<uint32_t>{0, 0xFF8000})) << s;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                if (img.get(x, y)) {
                    EXPECT_GE(x, 3);
                    EXPECT_LT(x, 3 + w);
                    EXPECT_GE(y, 2);
                    EXPECT_LT(y, 2 + 9);  // cap height 7 plus two rows of descenders
                }
    }
}

// Removing 0 and kInk from each row leaves only gradient colours, so a second colour in a row
// means the gradient changes within one row instead of between rows.
TEST(Kit, OutlinedGradientTextHasOneColourPerRowAndTheOutline) {
    art::Image img(120, 16);
    Text(img, 4, 4, "Gradient", Outlined(0xFFFFFF, 0xFF0000, kInk));
    // per row: at most the row's fill colour plus outline and background
    for (int y = 0; y < img.h; ++y) {
        std::set<uint32_t> row;
        for (int x = 0; x < img.w; ++x) row.insert(img.get(x, y));
        row.erase(0);
        row.erase(kInk);
        EXPECT_LE(row.size(), 1u) << "row " << y;
    }
}

TEST(Kit, CaptionsAreRenderedWithoutAntialiasing) {
    // Fractional and larger pixel sizes are tried so that scaling, not just the native size, must
    // stay free of blends.
    for (double px : {10.0, 17.0, 32.0}) {
        art::Image img(240, 60);
        // Both gradient ends are the same colour, so any fourth colour seen below can only come
        // from antialiasing.
        const int w = Caption(img, 4, 4, "Ready? GO!", px, Outlined(0x40C0FF, 0x40C0FF, kInk));
        EXPECT_GT(w, 0);
        EXPECT_EQ(Colours(img), (std::set<uint32_t>{0, 0x40C0FF, kInk})) << px;
    }
}

TEST(Kit, CaptionFitStaysInsideItsBox) {
    art::Image img(100, 40);
    TextStyle st = Outlined(0xFFFFFF, 0xFFC000);
    st.thickness = 2;
    st.shadow = 0x303030;
    // The box is 60x20 at (10, 5), so with thickness 2 and a shadow every drawn pixel must lie in
    // x 10..69 and y 5..24.
    CaptionFit(img, 10, 5, 60, 20, "FINISH!", 40, st);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.get(x, y)) {
                EXPECT_TRUE(x >= 10 && x < 70 && y >= 5 && y < 25) << x << "," << y;
            }
}

TEST(Kit, ThickOutlineHugsTheLetters) {
    art::Image img(220, 60);
    TextStyle st = Outlined(0xFFFFFF, 0xFFFFFF, kInk);
    st.thickness = 2;
    Caption(img, 6, 6, "FINISH! 80", 36, st);
    // The 5x5 window matches thickness 2: an outline pixel more than two steps from any white fill
    // pixel counts as stray.
    auto fillNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (img.get(x + dx, y + dy) == 0xFFFFFF) return true;
        return false;
    };
    int stray = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) stray += img.get(x, y) == kInk && !fillNear(x, y);
    EXPECT_EQ(stray, 0);
}

TEST(Kit, ClosePinholesFillsOnlyTinyEnclosedGaps) {
    // A 7x5 image filled with red, so only the pixels set to 0 below are gaps.
    art::Image img(7, 5, 0xFF0000);
    img.set(2, 2, 0);                       // a one-pixel hole
    img.set(0, 0, 0);                       // touches the border: left alone
    for (int x = 4; x <= 5; ++x)
        for (int y = 1; y <= 3; ++y) img.set(x, y, 0);  // a 2x3 counter: left alone
    // Only the one-pixel hole is filled: (0,0) touches the image edge, and the 2x3 gap is six
    // pixels.
    ClosePinholes(img, 0, 0, 7, 5, kInk);
    EXPECT_EQ(img.get(2, 2), kInk);
    EXPECT_EQ(img.get(0, 0), 0u);
    EXPECT_EQ(img.get(4, 2), 0u);
}

TEST(Kit, NoHolesReplacesOnlyPureBlack) {
    art::Image img(4, 1);
    img.px = {0, 0x010101, 0xFF0000, 0};
    // The region is x 0 to 2, so the pure black pixel at x 3 lies outside it and stays 0;
    // near-black 0x010101 is not treated as a hole.
    NoHoles(img, 0, 0, 3, 1);
    EXPECT_EQ(img.px, (std::vector<uint32_t>{kInk, 0x010101, 0xFF0000, 0}));
}

TEST(Kit, MaskAndMirror) {
    art::Image img(4, 2);
    img.px = {1, 0, 2, 0, 0, 0, 0, 0};
    // The colour row 0 is read and its mask is written at row 1: {1,0,2,0} gives
    // {0,kWhite,0,kWhite}, with kWhite where the colour is 0.
    MakeMask(img, 0, 0, 4, 1, 0, 1);
    EXPECT_EQ(img.px, (std::vector<uint32_t>{1, 0, 2, 0, 0, kWhite, 0, kWhite}));
    // Reversing row 0 {1,0,2,0} gives {0,2,0,1}; the mask row is outside the region and unchecked.
    MirrorX(img, 0, 0, 4, 1);
    EXPECT_EQ((std::vector<uint32_t>(img.px.begin(), img.px.begin() + 4)), (std::vector<uint32_t>{0, 2, 0, 1}));
}

TEST(Kit, ShadeNeverTurnsAColourIntoTransparentBlack) {
    // 0 means transparent in these sheets, so even a 0 percent shade of a near-black colour must
    // stay non-zero.
    for (uint32_t c : {0x010000u, 0x141020u, 0x808080u})
        for (int pct : {0, 10, 50}) EXPECT_NE(Shade(c, pct), 0u) << std::hex << c << " " << pct;
}

}  // namespace
