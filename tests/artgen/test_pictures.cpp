// The generated pictures: catalogue, sizes, exact masks, and no stray transparent pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures.h"

namespace {

using artgen_test::Generated;
// Value a mask pixel holds where its colour pixel is transparent (0).
constexpr uint32_t kWhite = 0xFFFFFF;

// An unknown name yields the shared empty image, so callers fail on its width check instead of
// indexing a missing entry.
const art::Image& Pic(const std::string& name) {
    static const art::Image none;
    const auto& by = Generated().by;
    auto it = by.find(name);
    return it == by.end() ? none : it->second;
}

TEST(GeneratedPictures, ListEveryCataloguePictureInOrderWithItsSize) {
    const auto& g = Generated();
    // Generated() is loaded from the build's generated directory, which exists only after the
    // picture generator has run.
    ASSERT_TRUE(g.ok) << "run the game_pictures target first";
    const auto& cat = art::Catalog();
    ASSERT_EQ(g.listed.size(), cat.size());
    // Offsets are running pixel totals: entry 0 starts at 0 and entry 1 at w0*h0. The blob must
    // end exactly after the last picture, at 4 bytes per pixel.
    long offset = 0;
    for (size_t i = 0; i < cat.size(); ++i) {
        SCOPED_TRACE(cat[i].name);
        EXPECT_EQ(g.listed[i].name, cat[i].name);
        EXPECT_EQ(g.listed[i].w, cat[i].w);
        EXPECT_EQ(g.listed[i].h, cat[i].h);
        EXPECT_EQ(g.listed[i].offset, offset);
        offset += long(cat[i].w) * cat[i].h;
    }
    EXPECT_EQ(g.blobBytes, size_t(offset) * 4);
}

TEST(GeneratedPictures, SameSourceGivesSameBytes) {
    // The process id keeps the directory apart from those of other test runs in the same temp
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("artgen_again_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The executable and both paths are quoted so that paths containing spaces survive the shell.
    const std::string cmd = std::string("\"") + ARTGEN_EXE + "\" \"" + dir.string() + "\" \"" + (dir / "image.bmp").string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string gen = std::string(QUARVEL_BINARY_DIR) + "/generated";
    // Byte-for-byte equality of both outputs shows the generator is deterministic across runs.
    EXPECT_TRUE(artgen_test::Slurp((dir / "pictures.bin").string()) == artgen_test::Slurp(gen + "/pictures.bin"));
    EXPECT_TRUE(artgen_test::Slurp((dir / "pictures_catalog.inc").string()) ==
                artgen_test::Slurp(gen + "/pictures_catalog.inc"));
    std::filesystem::remove_all(dir);
}

// A mask area and the colour area it belongs to.
struct MaskPair {
    // Key into Generated().by.
    const char* pic;
    // (mx, my) is the mask's top-left corner, (cx, cy) the colour area's, and w by h the size both
    // share.
    int mx, my, cx, cy, w, h;
};

// Several colour cells may share one mask: the single imghosi mask at (0,0) serves colour cells at
// x 8 to 56. For imgfrash tile 2, phase 3, the mask sits at (64, 64) and the colour area at (64,
// 192).
std::vector<MaskPair> MaskedAreas() {
    std::vector<MaskPair> v;
    for (int k = 0; k < 20; ++k) v.push_back({"imgbrock", 20 * k, 0, 20 * k, 20, 20, 20});
    v.push_back({"imgnum0", 0, 0, 0, 8, 80, 8});
    v.push_back({"imgnum0", 0, 16, 0, 24, 80, 8});
    v.push_back({"imgnum0", 0, 32, 0, 40, 80, 8});
    v.push_back({"imgnum2", 0, 0, 0, 16, 160, 16});
    v.push_back({"imgnum3", 0, 0, 0, 24, 240, 24});
    v.push_back({"imghit", 0, 0, 0, 32, 400, 32});
    for (int c = 0; c < 4; ++c)
        for (int row : {24, 48, 72, 96}) v.push_back({"imghold", 24 * c, 0, 24 * c, row, 24, 24});
    for (int t = 0; t < 6; ++t)
        for (int ph = 1; ph <= 4; ++ph) v.push_back({"imgfrash", 32 * t, 32 * (ph - 1), 32 * t, 128 + 32 * (ph - 1), 32, 32});
    // One shared mask at (0,0) covers seven colour cells.
    for (int k = 1; k <= 7; ++k) v.push_back({"imghosi", 0, 0, 8 * k, 0, 8, 8});
    for (int h = 0; h < 3; ++h)
        for (int c = 0; c < 8; ++c) v.push_back({"imgff", 16 * h, 0, 16 * h, 16 + 16 * c, 16, 16});
    for (int k = 1; k <= 3; ++k) v.push_back({"imgfs", 0, 0, 16 * k, 0, 16, 16});
    v.push_back({"imgpause", 0, 0, 0, 32, 168, 16});
    v.push_back({"imgpause", 0, 16, 0, 48, 80, 16});
    return v;
}

TEST(GeneratedPictures, MasksAreExactlyTheMasksOfTheirColourAreas) {
    for (const MaskPair& m : MaskedAreas()) {
        const art::Image& img = Pic(m.pic);
        ASSERT_GT(img.w, 0) << m.pic;
        int bad = 0, lit = 0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const uint32_t c = img.get(m.cx + x, m.cy + y), k = img.get(m.mx + x, m.my + y);
                lit += c != 0;
                // The rule is checked pixel by pixel: kWhite where the colour is 0, and 0 where
                // the colour is anything else.
                bad += k != (c == 0 ? kWhite : 0u);
            }
        EXPECT_EQ(bad, 0) << m.pic << " mask at (" << m.mx << "," << m.my << ")";
        // every sprite area except the empty block holds something
        if (!(std::string(m.pic) == "imgbrock" && m.cx == 0)) {
            EXPECT_GT(lit, 0) << m.pic << " at " << m.cx << "," << m.cy;
        }
    }
}

TEST(GeneratedPictures, EmptyBlockIsBlankAndOtherBlocksAreSolidTiles) {
    const art::Image& b = Pic("imgbrock");
    // 400 pixels wide means 20 blocks of 20 pixels; masks are on row 0 and colours on row 20.
    ASSERT_EQ(b.w, 400);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(b.get(x, y), kWhite);
            EXPECT_EQ(b.get(x, 20 + y), 0u);
        }
    // a block may be transparent only in its four rounded corner pixels
    for (int k = 1; k < 20; ++k)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // A corner is any of the four pixels where an outer column meets an outer row.
                const bool corner = (x == 0 || x == 19) && (y == 0 || y == 19);
                if (!corner) {
                    EXPECT_NE(b.get(20 * k + x, 20 + y), 0u) << "block " << k << " at " << x << "," << y;
                }
            }
}

// A pipe opening reaches the middle of the tile edge; a closed edge shows the block's dark rim.
TEST(GeneratedPictures, PipeTilesOpenExactlyTowardsTheirExits) {
    enum { U = 1, R = 2, D = 4, L = 8 };
    // Indexed by shape 1 to 6; entry 0 is never used because shape starts at 1.
    const int openings[7] = {0, L | R, U | D, D | R, D | L, U | R, U | L};
    const art::Image& b = Pic("imgbrock");
    const uint32_t ink = 0x141020;
    for (int k = 1; k <= 18; ++k) {
        // Blocks 1 to 18 repeat the six shapes three times, so block 8 is shape 2 (U|D) and block
        // 13 is shape 1 again.
        const int shape = (k - 1) % 6 + 1, ox = 20 * k, oy = 20;
        const struct {
            int bit, x, y;
        } edges[4] = {{U, 9, 0}, {R, 19, 9}, {D, 9, 19}, {L, 0, 9}};
        for (const auto& e : edges) {
            // The second pixel moves one step right for top and bottom edges and one step down for
            // side edges; an edge counts as open only if neither pixel is the rim ink.
            const bool open = b.get(ox + e.x, oy + e.y) != ink && b.get(ox + e.x + (e.bit & (U | D) ? 1 : 0), oy + e.y + (e.bit & (L | R) ? 1 : 0)) != ink;
            EXPECT_EQ(open, (openings[shape] & e.bit) != 0) << "block " << k << " edge " << e.bit;
        }
    }
}

// Black regions of at most two pixels enclosed by colour are holes nobody meant to draw.
int StrayHoles(const art::Image& img, int x0, int y0, int w, int h) {
    // Marks pixels already visited, indexed from the box's corner, so each black region is flooded
    // once.
    std::vector<int> seen(size_t(w) * h, 0);
    int holes = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[size_t(y) * w + x] || img.get(x0 + x, y0 + y) != 0) continue;
            // An explicit stack does the 4-connected flood fill, so large regions do not recurse
            // deeply.
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[size_t(y) * w + x] = 1;
            int area = 0;
            bool border = false;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                ++area;
                // A region touching the box edge may continue outside the box, so it is not
                // counted as enclosed.
                border = border || cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1;
                const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& s : d) {
                    const int nx = cx + s[0], ny = cy + s[1];
                    // Pixels outside the box are never visited.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx]) continue;
                    if (img.get(x0 + nx, y0 + ny) != 0) continue;
                    seen[size_t(ny) * w + nx] = 1;
                    stack.push_back({nx, ny});
                }
            }
            // For example, an enclosed 1x2 black gap counts, while an enclosed 3-pixel gap does
            // not.
            if (!border && area <= 2) ++holes;
        }
    return holes;
}

TEST(GeneratedPictures, SpritesHaveNoStrayTransparentPixels) {
    struct Area {
        const char* pic;
        // {"imgnum2", 0, 16, 16, 16, 10} checks ten 16x16 cells starting at x 0, 16, ..., 144 on
        // row 16.
        int x, y, w, h, cols;  // cols cells of w across
    };
    const Area areas[] = {
        {"imgnum0", 0, 8, 8, 8, 10},   {"imgnum2", 0, 16, 16, 16, 10}, {"imgnum3", 0, 24, 24, 24, 10},
        {"imghit", 0, 32, 40, 32, 10}, {"imghold", 0, 24, 24, 96, 4}, {"imgpause", 0, 32, 168, 32, 1},
        {"imgff", 0, 16, 16, 128, 3},  {"imgfs", 16, 0, 16, 16, 3},
        // the masked areas of the lettering sheet
        {"imggmoji", 0, 0, 128, 64, 1},     {"imggmoji", 128, 0, 160, 32, 1},  {"imggmoji", 128, 32, 192, 48, 1},
        {"imggmoji", 0, 64, 20, 38, 1},     {"imggmoji", 20, 64, 10, 34, 6},   {"imggmoji", 80, 64, 48, 32, 1},
        {"imggmoji", 128, 80, 96, 24, 2},   {"imggmoji", 0, 104, 56, 48, 1},   {"imggmoji", 120, 104, 80, 32, 1},
        {"imggmoji", 200, 104, 120, 24, 1}, {"imggmoji", 112, 136, 96, 64, 1}, {"imggmoji", 208, 154, 10, 14, 8},
        {"imggmoji", 208, 168, 80, 56, 1},  {"imggmoji", 288, 128, 22, 44, 1}, {"imggmoji", 310, 128, 9, 81, 1},
        {"imggmoji", 288, 172, 20, 40, 1},  {"imggmoji", 288, 212, 9, 9, 3},   {"imggmoji", 120, 200, 84, 24, 1},
        {"imggmoji", 0, 216, 120, 8, 1},    {"imggmoji", 288, 0, 32, 9, 1},
    };
    for (const Area& a : areas)
        for (int c = 0; c < a.cols; ++c) EXPECT_EQ(StrayHoles(Pic(a.pic), a.x + a.w * c, a.y, a.w, a.h), 0) << a.pic << " cell " << c;
}

TEST(GeneratedPictures, EightDistinctOpaqueStages) {
    for (int s = 0; s < 8; ++s) {
        const art::Image& a = Pic("imgstg" + std::to_string(s));
        // Each stage must be 320x224 pixels.
        ASSERT_EQ(a.px.size(), size_t(320 * 224));
        int black = 0;
        for (uint32_t p : a.px) black += p == 0;
        EXPECT_EQ(black, 0) << "stage " << s;
        // Each stage is compared with every earlier one, so all 28 pairs are checked.
        for (int t = 0; t < s; ++t) EXPECT_NE(a.px, Pic("imgstg" + std::to_string(t)).px) << s << " vs " << t;
    }
}

}  // namespace

// Linked, unlinked and hardened blocks must tell apart by brightness alone, also as a player
// with red-green colour blindness sees them (Machado et al. 2009, full severity).
double Linear(uint32_t c, int shift) {
    // Shift picks the channel (16 red, 8 green, 0 blue); the value is the sRGB component turned
    // into linear light.
    const double v = double((c >> shift) & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Averages over the 20x20 tile at (x0, y0) and skips transparent pixels; a fully transparent tile
// returns 0.
double MeanLuminance(const art::Image& img, int x0, int y0, const double (&m)[3][3]) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint32_t c = img.get(x0 + x, y0 + y);
            if (c == 0) continue;
            const double rgb[3] = {Linear(c, 16), Linear(c, 8), Linear(c, 0)};
            double seen[3];
            // Clamping keeps simulated channels that leave the 0..1 range from adding negative or
            // excess light.
            for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
            // These are the Rec. 709 luminance weights for linear red, green and blue.
            sum += 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
            ++n;
        }
    return n ? sum / n : 0;
}

TEST(GeneratedPictures, BlockStatesDifferInLuminanceForEveryVision) {
    struct Vision {
        const char* name;
        double m[3][3];
    };
    const Vision visions[] = {
        {"normal", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"protanopia", {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
        {"deuteranopia", {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    };
    const art::Image& b = Pic("imgbrock");
    ASSERT_EQ(b.w, 400);
    for (const Vision& v : visions)
        for (int shape = 1; shape <= 6; ++shape) {
            // Each shape is drawn three times: linked at block s, unlinked at block s + 6 and
            // hardened at block s + 12, all on the colour row.
            const double linked = MeanLuminance(b, 20 * shape, 20, v.m);
            const double unlinked = MeanLuminance(b, 20 * (shape + 6), 20, v.m);
            const double hard = MeanLuminance(b, 20 * (shape + 12), 20, v.m);
            // about a fifth of the brighter one apart: a clear step, not a shade
            EXPECT_GT(linked, unlinked * 1.25) << v.name << " shape " << shape;
            EXPECT_GT(unlinked, hard * 1.25) << v.name << " shape " << shape;
        }
}
