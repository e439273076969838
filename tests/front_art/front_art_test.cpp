// The front-end pictures must hold artwork wherever the game reads them, the masks drawn into
// the sheets must fit their colour pictures, and every win quote must be typeable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/map_point.h"
#include "data/win_quote.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

const std::map<std::string, Picture>& Pictures() {
    static const std::map<std::string, Picture> all = [] {
        std::map<std::string, Picture> out;
        std::ifstream inc(QUARVEL_PICTURES_INC);
        std::stringstream text;
        text << inc.rdbuf();
        std::ifstream bin(QUARVEL_PICTURES_BIN, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(bin)), {});
        const std::regex entry(R"(QUARVEL_PICTURE\((\w+),\s*(\d+),\s*(\d+),\s*(\d+)\))");
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), entry), end; it != end; ++it) {
            Picture p;
            p.w = std::stoi((*it)[2]);
            p.h = std::stoi((*it)[3]);
            const size_t off = std::stoul((*it)[4]);
            if ((off + size_t(p.w) * p.h) * 4 > bytes.size()) continue;
            p.px.resize(size_t(p.w) * p.h);
            for (size_t i = 0; i < p.px.size(); ++i) {
                const unsigned char* b = &bytes[(off + i) * 4];
                p.px[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            }
            out[(*it)[1]] = std::move(p);
        }
        return out;
    }();
    return all;
}

const Picture& Get(const std::string& name) {
    const auto it = Pictures().find(name);
    if (it == Pictures().end()) {
        ADD_FAILURE() << "picture " << name << " missing from the blob";
        static const Picture none;
        return none;
    }
    return it->second;
}

int Lit(const Picture& p, int x, int y, int w, int h) {
    int n = 0;
    for (int yy = y; yy < y + h && yy < p.h; ++yy)
        for (int xx = x; xx < x + w && xx < p.w; ++xx) n += p.at(xx, yy) != 0;
    return n;
}

struct Area {
    const char* picture;
    int x, y, w, h;
};

// Every area the front end reads, with some artwork in it.
TEST(FrontArt, EveryReadAreaHoldsArtwork) {
    std::vector<Area> areas = {
        {"imgvemo", 0, 0, 144, 32},     {"imgcopyr", 0, 16, 272, 16},   {"imgcopyr", 0, 32, 272, 32},
        {"imgmosel", 0, 0, 248, 24},    {"imgkabe", 0, 0, 320, 80},     {"imgkabe", 0, 144, 320, 80},
        {"imgmap", 0, 0, 320, 224},     {"imgchsel", 0, 0, 216, 48},    {"imgchsel", 0, 48, 128, 64},
        {"imgclist", 0, 128, 8, 8},     {"imgvsmod", 0, 0, 120, 24},    {"imgvsmod", 0, 24, 192, 32},
        {"imgvsmod", 200, 24, 96, 48},  {"imgvsmod", 0, 56, 200, 24},   {"imgvsmod", 200, 72, 45, 8},
        {"imgvsmod", 264, 0, 24, 24},   {"imgstsel", 0, 0, 272, 24},    {"imgstsel", 0, 24, 96, 24},
        {"imgstsel", 96, 24, 8, 48},    {"imgstsel", 0, 48, 96, 12},    {"imgstsel", 0, 60, 96, 12},
        {"imgrecord", 0, 0, 304, 24},   {"imgrecord", 0, 64, 45, 8},    {"imgrecord", 0, 72, 64, 8},
        {"imgrecord", 64, 64, 144, 16}, {"imgrecord", 0, 80, 136, 16},  {"imgrecord", 136, 80, 96, 16},
        {"imgopening", 0, 0, 320, 336}, {"imgopening", 0, 336, 256, 96}, {"imgopening", 256, 336, 64, 96},
        {"imgopening", 0, 432, 63, 93}, {"imgopening", 63, 432, 69, 103}, {"imgopening", 132, 432, 86, 81},
        {"imgopening", 132, 513, 86, 36}, {"imgopening", 218, 432, 102, 52}, {"imgopening", 216, 552, 104, 88},
        {"imgopening", 0, 525, 50, 31}, {"imgopening", 50, 525, 13, 17}, {"imgopening", 0, 556, 35, 61},
        {"imgending", 0, 0, 256, 24},   {"imgending", 0, 24, 256, 24},  {"imgending", 0, 184, 80, 40},
        {"imgending", 0, 56, 160, 16},  {"imgending", 0, 72, 256, 16},  {"imgending", 0, 88, 224, 16},
        {"imgending", 0, 104, 224, 16}, {"imgending", 0, 120, 144, 16}, {"imgending", 144, 120, 32, 16},
        {"imgending", 0, 136, 144, 16}, {"imgending", 0, 152, 48, 16},  {"imgending", 64, 152, 112, 16},
        {"imgending", 0, 168, 248, 16}, {"imgabout", 0, 0, 64, 64},
    };
    for (int i = 0; i < 6; ++i) {
        areas.push_back({"imgmosel", 128 * (i % 2), 24 + 16 * (i / 2), 128, 16});
        areas.push_back({"imgmosel", 128 * (i % 2), 72 + 16 * (i / 2), 128, 16});
    }
    for (int k = 1; k <= 5; ++k) areas.push_back({"imgwmp", 15 * k, 0, 15, 16});
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b < 2; ++b) areas.push_back({"imgchsel", 160 + 32 * p, 48 + 32 * b, 32, 32});
    for (int p = 0; p < 2; ++p) areas.push_back({"imgclist", 0, 64 * p, 88, 64});
    for (int k = 1; k <= 7; ++k) areas.push_back({"imgclist", 8 * k, 128, 8, 8});
    for (int c = 0; c < 8; ++c) areas.push_back({"imgclist", 0, 136 + 8 * c, 72, 8});
    for (int k = 0; k < 6; ++k) areas.push_back({"imgstsel", 112, 24 + 8 * k, 96, 8});
    for (int r = 0; r < 5; ++r) {
        areas.push_back({"imgrecord", 72 * r, 24, 72, 24});
        areas.push_back({"imgrecord", 48 * r, 48, 48, 16});
    }
    for (int s = 0; s < 2; ++s) areas.push_back({"imgrecord", 240, 48 + 16 * s, 96, 16});
    for (int v = 0; v < 3; ++v) areas.push_back({"imgrecord", 248 + 32 * v, 80, 32, 16});
    for (int k = 0; k < 5; ++k) areas.push_back({"imgopening", 320, 112 * k, 160, 112});
    for (int f = 0; f < 28; ++f) areas.push_back({"imgending", 8 * f, 48, 8, 8});
    for (const Area& a : areas) {
        const Picture& p = Get(a.picture);
        EXPECT_GT(Lit(p, a.x, a.y, a.w, a.h), 0) << a.picture << " (" << a.x << "," << a.y << ") " << a.w << "x" << a.h;
    }
}

// Opaque pictures are copied whole: no transparent-looking holes.
TEST(FrontArt, OpaquePicturesHaveNoPureBlack) {
    for (const Area& a : std::vector<Area>{{"imgmap", 0, 0, 320, 224},
                                           {"imgkabe", 0, 0, 320, 224},
                                           {"imgopening", 0, 0, 320, 336},
                                           {"imgabout", 0, 0, 64, 64}})
        EXPECT_EQ(Lit(Get(a.picture), a.x, a.y, a.w, a.h), a.w * a.h) << a.picture;
}

// Masks kept inside the sheets: white exactly where the colour picture is pure black.
TEST(FrontArt, SheetMasksFitTheirColourPictures) {
    const Picture& copyr = Get("imgcopyr");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 272; ++x)
            ASSERT_EQ(copyr.at(x, y), copyr.at(x, 16 + y) == 0 ? 0xFFFFFFu : 0u) << "prompt mask at " << x << "," << y;
    const Picture& wmp = Get("imgwmp");
    for (int k = 1; k <= 5; ++k)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 15; ++x) {
                const uint32_t mask = wmp.at(x, y);
                ASSERT_TRUE(mask == 0 || mask == 0xFFFFFFu);
                // The marker is ANDed with the mask and then ORed: colour only where the mask is black.
                if (wmp.at(15 * k + x, y) != 0) {
                    ASSERT_EQ(mask, 0u) << "marker frame " << k << " at " << x << "," << y;
                }
            }
}

// The special move's name (72x8) is ORed onto the panel: its slot is pure black wherever a name
// has colour, and the right panel's slot, whose last column falls on the frame's inner edge,
// leaves the frame whole (the names keep that column blank).
TEST(FrontArt, CommandPanelsLeaveTheNameSlotBlackAndTheirFramesWhole) {
    const Picture& clist = Get("imgclist");
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Lit(clist, 71, 136 + 8 * c, 1, 8), 0) << "name " << c << " ends blank";
    for (int p = 0; p < 2; ++p) {
        const int x0 = p ? 14 : 4;
        EXPECT_EQ(Lit(clist, x0, 64 * p + 44, 71, 8), 0) << "panel " << p;
        // The frame's right side (columns 85..87) in the slot's rows is as above and below them.
        for (int y = 64 * p + 43; y < 64 * p + 52; ++y)
            for (int x = 85; x < 88; ++x) EXPECT_EQ(clist.at(x, y), clist.at(x, 64 * p + 30)) << p << ": " << x << "," << y;
    }
}

// The opening moves the title logo's lower part (sheet rows 368..431) down to screen y 150 and
// then fills the story window (80, 56)..(239, 167) without clearing around it: the lower part
// keeps its first 18 rows empty where the window lies, so the "PIPE DIGGER BATTLE" bar stays
// whole below it.
TEST(FrontArt, TheStoryWindowLeavesTheLogoBannerInSight) {
    const Picture& opening = Get("imgopening");
    EXPECT_EQ(Lit(opening, 80 - 32, 368, 160, 18), 0);
    EXPECT_GT(Lit(opening, 0, 368 + 18, 256, 64 - 18), 1000) << "the bar is there, lower down";
}

// The title shows the background from row 112 on: its first row is sky, with no dark outline
// of something cut off above (a run of dark pixels along the top edge).
TEST(FrontArt, TheTitleStartsOnOpenSky) {
    const Picture& opening = Get("imgopening");
    int run = 0, longest = 0;
    for (int x = 0; x < 320; ++x) {
        const uint32_t c = opening.at(x, 112);
        const int luma = int((c >> 16) & 255) * 3 + int((c >> 8) & 255) * 6 + int(c & 255);
        run = luma < 10 * 60 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 3);
}

// The opponent intro centres the map on a stage and leaves black where the map runs out at its
// left or right: no land reaches those edges and the sea darkens into that black toward them.
TEST(FrontArt, TheMapsSeaDeepensIntoItsLeftAndRightEdges) {
    const Picture& map = Get("imgmap");
    auto luma = [&](int x, int y) {
        const uint32_t c = map.at(x, y);
        return int((c >> 16) & 255) * 3 + int((c >> 8) & 255) * 6 + int(c & 255);
    };
    for (int y = 0; y < map.h; ++y)
        for (int x : {0, 1, map.w - 2, map.w - 1}) EXPECT_LT(luma(x, y), 10 * 24) << x << "," << y;
    long inner = 0, edge = 0;
    for (int y = 0; y < map.h; ++y) {
        inner += luma(40, y) + luma(map.w - 41, y);
        edge += luma(12, y) + luma(map.w - 13, y);
    }
    EXPECT_LT(edge, inner) << "darker toward the edge";
}

// On the 1P result screen the winner's portrait covers the bonus panel's labels from their 41st
// column on: the words keep to their first 40.
TEST(FrontArt, BonusLabelsStayClearOfTheResultPortrait) {
    const Picture& letters = Get("imggmoji");
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(Lit(letters, 112, 136 + 16 * i, 40, 16), 20) << "label " << i;
        EXPECT_EQ(Lit(letters, 152, 136 + 16 * i, 56, 16), 0) << "label " << i;
    }
}

TEST(FrontArt, WinQuotesUseOnlyGlyphsOfTheSheet) {
    const Picture& ascii = Get("imgascii");
    ASSERT_EQ(ascii.w, 256);
    for (const uint32_t v : ascii.px) ASSERT_TRUE(v == 0 || v == 0xFFFFFFu) << "the glyph sheet is white on black";
    for (int c = 0; c < 8; ++c)
        for (int q = 0; q < 4; ++q) {
            int shown = 0;
            for (const uint8_t g : quarvel::data::WinQuote[c][q]) {
                if (g == quarvel::data::GlyphSpace) continue;
                ++shown;
                EXPECT_GT(Lit(ascii, 16 * (g % 16), 16 * (g / 16), 16, 16), 0)
                    << "character " << c << " quote " << q << " glyph " << int(g);
            }
            EXPECT_GT(shown, 0) << "character " << c << " quote " << q << " is empty";
        }
    EXPECT_EQ(Lit(ascii, 0, 32, 16, 16), 0) << "the space glyph stays blank";
}

// Every stage's place is on the map picture and both halves of the table agree.
TEST(FrontArt, MapPointsLieOnTheMap) {
    const Picture& map = Get("imgmap");
    for (int s = 0; s < 8; ++s) {
        const auto a = quarvel::data::MapPoint[s], b = quarvel::data::MapPoint[8 + s];
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        // The marker (15x16, its point at the place) fits on the map.
        EXPECT_GE(a.x - 7, 0);
        EXPECT_LE(a.x + 8, map.w);
        EXPECT_GE(a.y - 16, 0);
        EXPECT_LE(a.y, map.h);
    }
}

}  // namespace
