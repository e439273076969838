// Caption sheets of the scenes between matches: versus and result captions, the stage
// select, and the ranking and records screens.
#include <algorithm>
#include <cmath>

#include "front.h"

namespace front {
namespace {

// A red ribbon behind a heading, w x h at (x, y), with notched tails.
void Ribbon(Image& img, int x, int y, int w, int h, uint32_t face = 0xC8302C) {
    for (int side = 0; side < 2; ++side) {
        const int tx = side ? x + w - 16 : x;
        kit::Fill(img, tx, y + 5, 16, h - 6, kInk);
        kit::Fill(img, tx + 1, y + 6, 14, h - 8, kit::Shade(face, 72));
        const double nx = side ? x + w - 1 : x;
        FillTri(img, nx, y + 5, nx, y + h - 1, side ? nx - 6 : nx + 6, y + 3 + h / 2, 0);
    }
    RoundRect(img, x + 10, y, w - 20, h - 3, 4, kInk);
    RoundRect(img, x + 11, y + 1, w - 22, h - 5, 3, face);
    kit::Fill(img, x + 14, y + 2, w - 28, 1, kit::Shade(face, 160));
    kit::Fill(img, x + 14, y + h - 6, w - 28, 1, kit::Shade(face, 70));
}

// A small rounded button plate of w x h.
void Plate(Image& img, int x, int y, int w, int h, uint32_t face) {
    RoundRect(img, x, y, w, h, 3, kInk);
    RoundRect(img, x + 1, y + 1, w - 2, h - 2, 2, face);
    kit::Fill(img, x + 3, y + 1, w - 6, 1, kit::Shade(face, 155));
    kit::Fill(img, x + 3, y + h - 2, w - 6, 1, kit::Shade(face, 65));
}

void PlateText(Image& img, int x, int y, int w, int h, std::string_view s, uint32_t face, uint32_t ink) {
    Plate(img, x, y, w, h, face);
    Label(img, x + w / 2, y + (h - 7) / 2, s, kit::TextStyle{ink, kit::Shade(ink, 85), kit::Shade(face, 45), 0, true});
}

}  // namespace
}  // namespace front

using namespace front;

ART_PICTURE(imgvsmod) {
    // Round caption (0,0) 120x24, right-aligned: the round digit follows it on screen.
    {
        const int w = kit::CaptionWidth("ROUND", 22);
        kit::Caption(img, 116 - w, 2, "ROUND", 22, kit::TextStyle{0xFFFFFF, 0x7CD0FF, kInk, 0x1C2A5C, true});
    }
    // Winner caption (0,24) 192x32.
    BigCaption(img, 96, 27, "WINNER!", 28, 0xFFF8C0, 0xFF9C20);
    for (int i = 0; i < 6; ++i) {  // sparkles around it
        const int x = i < 3 ? 4 + i * 5 : 186 - (i - 3) * 5, y = 30 + (i * 7) % 20;
        img.set(x, y, 0xFFFFFF);
        img.set(x - 1, y, 0xFFE060);
        img.set(x + 1, y, 0xFFE060);
        img.set(x, y - 1, 0xFFE060);
        img.set(x, y + 1, 0xFFE060);
    }
    // Versus mark (200,24) 96x48: a starburst behind a big "VS".
    Sprite(img, 200, 24, 96, 48, [&](Image& t) {
        const double cx = 48, cy = 24;
        for (int i = 0; i < 12; ++i) {
            const double a0 = i * kPi / 6, a1 = a0 + kPi / 12, r = (i & 1) ? 23 : 21;
            FillTri(t, cx, cy, cx + std::cos(a0) * r * 1.9, cy + std::sin(a0) * r, cx + std::cos(a1) * 14,
                    cy + std::sin(a1) * 10, (i & 1) ? 0xFF7A20 : 0xFFC030);
        }
        FlatOval(t, cx - 28, cy - 15, 56, 30, 0xFFE060);
        FlatOval(t, cx - 24, cy - 12, 48, 24, 0xFF9C20);
    });
    BigCaption(img, 248, 33, "VS", 34, 0xFFFFFF, 0xFF4A3C);
    // Game-over caption (0,56) 200x24.
    BigCaption(img, 100, 58, "GAME OVER", 22, 0xE0E8FF, 0x6C7CC8);
    // Stage caption (200,72) 45x8, on a dark plate so it reads over the brick wall.
    RoundRect(img, 200, 72, 45, 8, 2, 0x241C3C);
    kit::Fill(img, 201, 79, 43, 1, 0x141020);
    Label(img, 222, 72, "STAGE", kit::TextStyle{0xFFFFFF, 0xFFE080, kInk, 0, false});
    // Text-box tiles (264,0): a 3x3 grid of 8x8 tiles, centre plain navy.
    {
        const uint32_t face = 0x1C2A5C;
        Image box(24, 24, 0);
        RoundRect(box, 0, 0, 24, 24, 4, kInk);
        RoundRect(box, 1, 1, 22, 22, 3, 0xFFF4D0);
        RoundRect(box, 2, 2, 20, 20, 3, 0xC8A060);
        RoundRect(box, 3, 3, 18, 18, 2, face);
        kit::Fill(box, 3, 8, 18, 8, face);
        kit::Fill(box, 8, 3, 8, 18, face);
        kit::Copy(img, 264, 0, box, 0, 0, 24, 24);
    }
}

ART_PICTURE(imgstsel) {
    Ribbon(img, 14, 1, 244, 23);
    BigCaption(img, 136, 4, "STAGE SELECT", 17, 0xFFF6B0, 0xFFB020);
    // Block-rate caption (0,24) 96x24, a tab over the bars.
    RoundRect(img, 0, 30, 96, 18, 4, kInk);
    RoundRect(img, 1, 31, 94, 16, 3, 0x2C3C7C);
    kit::Fill(img, 4, 32, 88, 1, 0x6A80C8);
    BigCaption(img, 48, 34, "BLOCK RATE", 11, 0xFFFFFF, 0xB8D0FF);
    // Icons of the six block kinds (96,24) 8x48.
    for (int k = 0; k < 6; ++k) PipeIcon(img, 96, 24 + 8 * k, 8, k + 1, PipeColour(k + 1), 0x161A3C);
    // Bars (112, 24 + 8k), up to 96 wide: gradient tubes in the kind's colour, with ticks.
    for (int k = 0; k < 6; ++k) {
        const int y = 24 + 8 * k;
        const uint32_t c = PipeColour(k + 1);
        const uint32_t col[8] = {kInk, kit::Shade(c, 170), kit::Shade(c, 130), c, c, kit::Shade(c, 80), kit::Shade(c, 60), kInk};
        for (int r = 1; r < 7; ++r) kit::Fill(img, 112, y + r, 96, 1, col[r]);
        kit::Fill(img, 112, y + 1, 96, 1, kInk);
        kit::Fill(img, 112, y + 6, 96, 1, kInk);
        for (int x = 112 + 8; x < 208; x += 8) img.set(x - 1, y + 4, kit::Shade(c, 75));
        kit::Fill(img, 112, y + 1, 1, 6, kInk);
    }
    // Arrows (0,48) and (0,60), 96x12 each.
    for (int d = 0; d < 2; ++d) {
        const int y = 48 + 12 * d;
        Plate(img, 1, y, 94, 12, 0x3C58D0);
        const double cy = y + 6;
        if (d == 0) {
            FillTri(img, 40, cy + 4, 56, cy + 4, 48, cy - 4, kInk);
            FillTri(img, 42, cy + 3, 54, cy + 3, 48, cy - 2, 0xFFE060);
        } else {
            FillTri(img, 40, cy - 4, 56, cy - 4, 48, cy + 4, kInk);
            FillTri(img, 42, cy - 3, 54, cy - 3, 48, cy + 2, 0xFFE060);
        }
        kit::Fill(img, 6, y + 5, 24, 2, 0x6A80E0);
        kit::Fill(img, 66, y + 5, 24, 2, 0x6A80E0);
    }
}

ART_PICTURE(imgrecord) {
    // Ranking heading (0,0) 304x24.
    Ribbon(img, 24, 1, 256, 23, 0x2C58C8);
    BigCaption(img, 152, 4, "HIGH SCORES", 17, 0xFFF6B0, 0xFFB020);
    // Rank labels, large (72r, 24) 72x24 and small (48r, 48) 48x16.
    const char* ranks[5] = {"1ST", "2ND", "3RD", "4TH", "5TH"};
    const uint32_t top[5] = {0xFFF8B0, 0xFFFFFF, 0xFFD8B0, 0xD0F0FF, 0xD0F0FF};
    const uint32_t bot[5] = {0xFFB020, 0x98A8C0, 0xC8783C, 0x5CA0F0, 0x5CA0F0};
    for (int r = 0; r < 5; ++r) {
        BigCaption(img, 72 * r + 36, 26, ranks[r], 20, top[r], bot[r]);
        BigCaption(img, 48 * r + 24, 50, ranks[r], 12, top[r], bot[r]);
    }
    // Two-choice bar (240, 48 + 16s): RETRY | TITLE, choice s lit; 96 of its 144 columns used.
    for (int s = 0; s < 2; ++s)
        for (int v = 0; v < 2; ++v)
            PlateText(img, 240 + 48 * v, 48 + 16 * s, 48, 16, v ? "TITLE" : "RETRY", v == s ? 0xFFB020 : 0x2C3C7C,
                      v == s ? 0xFFFFFF : 0xB8C8FF);
    // Total label (0,64) 45x8 and column heading (0,72) 64x8.
    Label(img, 22, 64, "TOTAL", kit::Solid(0xFFE060));
    Label(img, 16, 72, "WIN", kit::Solid(0x7CD0FF));
    Label(img, 48, 72, "LOSE", kit::Solid(0xFF8A7A));
    // Question caption (64,64) 144x16.
    BigCaption(img, 136, 66, "PLAY AGAIN?", 13, 0xFFFFFF, 0xB8D0FF);
    // Records heading (0,80) 136x16.
    BigCaption(img, 68, 81, "VS RECORDS", 14, 0xFFF6B0, 0xFFB020);
    // Three-choice bar (136,80) 96x16, lit choices (248 + 32v, 80).
    const char* three[3] = {"CLEAR", "NEXT", "BACK"};
    for (int v = 0; v < 3; ++v) {
        PlateText(img, 136 + 32 * v, 80, 32, 16, three[v], 0x2C3C7C, 0xB8C8FF);
        PlateText(img, 248 + 32 * v, 80, 32, 16, three[v], 0xFFB020, 0xFFFFFF);
    }
}
