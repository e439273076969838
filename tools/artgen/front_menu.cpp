// Menu pictures: the scrolling wall, the mode-select lettering, the character-select sheet
// and the command-list panels.
#include <algorithm>
#include <cmath>

#include "front.h"

namespace front {
namespace {

// A brass pipe running across the whole width, rows y..y+h-1, flanges every 64 pixels.
void BrassPipe(Image& img, int y, int h, int flangeOffset) {
    const uint32_t body = 0xD89A3C;
    for (int yy = 0; yy < h; ++yy) {
        uint32_t c = body;
        if (yy == 0 || yy == h - 1) c = kInk;
        else if (yy == 1) c = 0xFFE6A0;
        else if (yy == 2) c = 0xF4C060;
        else if (yy >= h - 3) c = 0x9C5C20;
        kit::Fill(img, 0, y + yy, img.w, 1, c);
    }
    for (int x = flangeOffset; x < img.w; x += 64) {
        kit::Fill(img, x, y, 6, h, kInk);
        kit::Fill(img, x + 1, y + 1, 4, h - 2, 0xB07830);
        kit::Fill(img, x + 1, y + 1, 1, h - 2, 0xFFD890);
        kit::Fill(img, x + 4, y + 1, 1, h - 2, 0x7A4418);
    }
}

// Stone bricks, 32x16, alternate rows offset by 16; each brick keeps its own tint.
void Bricks(Image& img, int y0, int y1) {
    const uint32_t mortar = 0x231B45;
    for (int y = y0; y < y1; ++y) {
        const int row = y / 16, ry = y % 16;
        for (int x = 0; x < img.w; ++x) {
            const int bx = (x + (row & 1) * 16) % 32, col = (x + (row & 1) * 16) / 32;
            const double tint = Hash01(col, row, 7) * 0.25;
            uint32_t base = kit::Mix(0x4C3E94, 0x5E3C8C, int(tint * 4 * 256) & 255);
            base = kit::Shade(base, 92 + int(tint * 40));
            uint32_t c = base;
            if (ry == 15 || bx == 31) c = mortar;
            else if (ry == 0 || bx == 0) c = kit::Shade(base, 135);
            else if (ry == 14 || bx == 30) c = kit::Shade(base, 75);
            else if (Hash(x, y, 11) % 23 == 0) c = kit::Shade(base, 80);
            else if (Hash(x, y, 12) % 31 == 0) c = kit::Shade(base, 118);
            img.set(x, y, c);
        }
    }
}

constexpr int kSlotChara[7] = {3, 1, 4, 0, 5, 2, 6};

}  // namespace
}  // namespace front

using namespace front;

// The wall: tiles vertically (the mode select scrolls it), and its rows 0..79 and 144..223
// close over other scenes as bands, so every band edge carries a pipe.
ART_PICTURE(imgkabe) {
    Bricks(img, 0, 224);
    // Little glowing crystals set into the wall between the rails.
    for (int i = 0; i < 9; ++i) {
        const int x = 16 + int(Hash(i, 1, 40) % 288), y = 90 + int(Hash(i, 2, 40) % 44);
        const uint32_t c = i % 3 == 0 ? 0x7CF0FF : i % 3 == 1 ? 0xFF9CE8 : 0xFFE07C;
        FillTri(img, x, y - 5, x - 3, y, x + 3, y, c);
        FillTri(img, x - 3, y, x + 3, y, x, y + 4, kit::Shade(c, 70));
        img.set(x - 1, y - 2, 0xFFFFFF);
    }
    for (int i = 0; i < 14; ++i) {
        const int x = 12 + int(Hash(i, 3, 41) % 296), y = 18 + int(Hash(i, 4, 41) % 44) + (i % 2) * 144;
        const uint32_t c = i % 2 ? 0x7CF0FF : 0xFFE07C;
        img.set(x, y, c);
        img.set(x - 1, y, kit::Shade(c, 70));
        img.set(x + 1, y, kit::Shade(c, 70));
        img.set(x, y - 1, kit::Shade(c, 70));
        img.set(x, y + 1, kit::Shade(c, 70));
    }
    BrassPipe(img, 0, 8, 20);
    BrassPipe(img, 72, 8, 52);
    BrassPipe(img, 144, 8, 4);
    BrassPipe(img, 216, 8, 36);
}

// Mode select: heading and the six items, plain and lit.
ART_PICTURE(imgmosel) {
    // Heading on a ribbon.
    RoundRect(img, 12, 2, 224, 21, 4, kInk);
    RoundRect(img, 13, 3, 222, 19, 3, 0xC8302C);
    kit::Fill(img, 16, 4, 216, 1, 0xFF8A6A);
    kit::Fill(img, 16, 19, 216, 1, 0x8C1C20);
    for (int x = 0; x < 2; ++x) {  // ribbon tails
        const int bx = x ? 234 : 0;
        kit::Fill(img, bx, 8, 14, 12, kInk);
        kit::Fill(img, bx + 1, 9, 12, 10, 0x9C2024);
        FillTri(img, x ? 247 : 0, 8, x ? 247 : 0, 20, x ? 241 : 6, 14, 0);
    }
    BigCaption(img, 124, 5, "MODE SELECT", 17, 0xFFF6B0, 0xFFB020);

    const char* items[6] = {"1P Mode", "VS Mode", "Practice", "Option", "Records", "Exit"};
    const uint32_t icon[6] = {kP1, 0xFF6A3C, 0x5CE070, 0xB89CFF, kGold, 0xA8B4C8};
    for (int i = 0; i < 6; ++i) {
        for (int lit = 0; lit < 2; ++lit) {
            const int x = 128 * (i % 2), y = (lit ? 72 : 24) + 16 * (i / 2);
            RoundRect(img, x + 2, y, 124, 16, 4, kInk);
            if (lit) {
                RoundRect(img, x + 3, y + 1, 122, 14, 3, 0xFFB020);
                kit::Fill(img, x + 6, y + 2, 116, 5, 0xFFD860);
                kit::Fill(img, x + 6, y + 2, 116, 1, 0xFFF4C0);
                kit::Fill(img, x + 6, y + 13, 116, 1, 0xC86A10);
            } else {
                RoundRect(img, x + 3, y + 1, 122, 14, 3, 0x2C3C7C);
                kit::Fill(img, x + 6, y + 2, 116, 5, 0x3A4C94);
                kit::Fill(img, x + 6, y + 2, 116, 1, 0x6A80C8);
                kit::Fill(img, x + 6, y + 13, 116, 1, 0x1C2450);
            }
            // A gem on the left of each plate, pointing at the lit item.
            const int gx = x + 12, gy = y + 8;
            if (lit) {
                FillTri(img, gx - 4, gy - 5, gx - 4, gy + 5, gx + 3, gy, kInk);
                FillTri(img, gx - 3, gy - 3, gx - 3, gy + 3, gx + 1, gy, 0xFFFFFF);
            } else {
                FlatOval(img, gx - 3, gy - 3, 7, 7, kInk);
                FlatOval(img, gx - 2, gy - 2, 5, 5, icon[i]);
                img.set(gx - 1, gy - 1, 0xFFFFFF);
            }
            kit::TextStyle st = lit ? kit::TextStyle{0xFFFFFF, 0xFFF0C0, 0x7A2C08, 0, true}
                                    : kit::TextStyle{0xFFFFFF, 0xB8C8FF, kInk, 0, true};
            const int w = kit::CaptionWidth(items[i], 12.5);
            kit::Caption(img, x + 66 - w / 2, y + 3, items[i], 12.5, st);
        }
    }
}

// Character select: heading ribbon, the panel of seven slots and both players' cursors.
ART_PICTURE(imgchsel) {
    // Heading (0,0) 216x48.
    RoundRect(img, 4, 6, 208, 36, 6, kInk);
    RoundRect(img, 5, 7, 206, 34, 5, 0x2C3C9C);
    RoundRect(img, 7, 9, 202, 30, 4, 0x3C58D0);
    kit::Fill(img, 10, 10, 196, 1, 0x8CA8FF);
    for (int i = 0; i < 12; ++i) img.set(14 + int(Hash(i, 0, 3) % 188), 12 + int(Hash(i, 1, 3) % 24), 0xFFF4A0);
    Label(img, 108, 11, "CHOOSE YOUR", kit::TextStyle{0xFFF4C0, 0xFFD860, kInk, 0, true});
    BigCaption(img, 108, 20, "DIGGER!", 21, 0xFFFFFF, 0xFFC040);

    // Slot panel (0,48) 128x64: slot k at (16k, 0) for odd k, (16k, 32) for even k.
    for (int k = 0; k < 7; ++k) {
        const int x = 16 * k, y = 48 + ((k % 2) ? 0 : 32), c = kSlotChara[k];
        RoundRect(img, x + 1, y + 1, 30, 30, 5, kInk);
        RoundRect(img, x + 2, y + 2, 28, 28, 4, kit::Shade(kCharaMain[c], 55));
        RoundRect(img, x + 3, y + 3, 26, 26, 4, kit::Shade(kCharaMain[c], 38));
        kit::Fill(img, x + 5, y + 2, 20, 1, kit::Shade(kCharaMain[c], 90));
        static const double hu[8] = {1.4, 1.3, 1.45, 1.45, 1.12, 1.5, 1.35, 1.5};
        static const int hy[8] = {16, 15, 16, 16, 19, 16, 17, 15};
        Sprite(img, x + 2, y + 2, 28, 28, [&](Image& t) { ChibiHead(t, c, 14, hy[c], hu[c]); });
    }
    // Cursors (160 + 32p, 48 + 32b).
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b < 2; ++b) {
            const int x = 160 + 32 * p, y = 48 + 32 * b;
            const uint32_t c = b ? kit::Shade(p ? kP2 : kP1, 160) : (p ? kP2 : kP1);
            Image t(32, 32, 0);
            auto corner = [&](int cx, int cy, int sx, int sy) {
                for (int i = 0; i < 9; ++i) {
                    t.set(cx + sx * i, cy, c);
                    t.set(cx + sx * i, cy + sy, c);
                    t.set(cx, cy + sy * i, c);
                    t.set(cx + sx, cy + sy * i, c);
                }
            };
            corner(1, 1, 1, 1);
            corner(30, 1, -1, 1);
            corner(1, 30, 1, -1);
            corner(30, 30, -1, -1);
            // The player tag: 1P top-left, 2P bottom-right, so both can share a slot.
            const int tx = p ? 17 : 1, ty = p ? 22 : 1;
            kit::Fill(t, tx, ty, 14, 9, c);
            kit::Text(t, tx + 2, ty + 1, p ? "2P" : "1P", 0xFFFFFF);
            kit::AddOutline(t, 0, 0, 32, 32, kInk, true);
            kit::Copy(img, x, y, t, 0, 0, 32, 32);
        }
}

// Command-list panels for both players, the connector, the pipe icons and the move names.
ART_PICTURE(imgclist) {
    const uint32_t face = 0x161A3C;
    for (int p = 0; p < 2; ++p) {
        const int y = 64 * p, x0 = p ? 14 : 4;  // where the game puts the icons and the name
        Panel(img, 0, y, 88, 64, face, p ? kP2 : kP1);
        const kit::TextStyle lab{0xFFF0A0, 0xFFB040, 0, 0, true};
        kit::Text(img, x0, y + 3, "BONUS", lab);
        kit::Text(img, x0, y + 23, "PAUSE", kit::TextStyle{0xA0E8FF, 0x50A8FF, 0, 0, true});
        // Little value marks at the right of each label row.
        kit::Text(img, x0 + 44, y + 3, "+PTS", kit::Solid(0x8088B0));
        kit::Text(img, x0 + 44, y + 23, "REST", kit::Solid(0x8088B0));
        // The special move's name is ORed in here: keep its slot pure black, inside the frame
        // (the right panel's slot reaches the frame's inner edge at x 85: it stops short of it,
        // and the names keep their last column black).
        const int face_end = 84;  // the panel's last column inside its frame
        const int dark_end = std::min(x0 + 72, face_end), black_end = std::min(x0 + 71, face_end);
        kit::Fill(img, x0 - 1, y + 43, dark_end - x0 + 2, 9, 0x0C0E20);
        kit::Fill(img, x0, y + 44, black_end - x0 + 1, 8, 0);
        // A player badge in the corner the icons leave free.
        if (p) {
            kit::Fill(img, 3, y + 52, 9, 9, kP2);
            kit::Text(img, 4, y + 53, "2", kit::Solid(0xFFFFFF));
        } else {
            kit::Fill(img, 77, y + 52, 9, 9, kP1);
            kit::Text(img, 79, y + 53, "1", kit::Solid(0xFFFFFF));
        }
    }
    // Connector and icons at y 128: x 0 is the connector, 8k the icon of cell code k.
    kit::Fill(img, 0, 128, 64, 8, face);
    FillTri(img, 2, 130, 2, 134, 6, 132, 0x8088B0);
    for (int k = 1; k <= 7; ++k) PipeIcon(img, 8 * k, 128, 8, k, PipeColour(k), face);
    // Names of the special moves, ORed onto the panel's black slot.
    const char* names[8] = {"WHIRL LINK", "GUARD ORB", "THUNDERBOLT", "BLAZE DASH",
                            "BIRD LIFT", "BIG LOB", "RESHUFFLE", "EARTHQUAKE"};
    for (int c = 0; c < 8; ++c) {
        const int y = 136 + 8 * c;
        // A star, then the name in the character's colour.
        const uint32_t col = kit::Shade(kCharaMain[c], c == 6 ? 190 : 120);
        img.set(3, y + 3, kGold);
        img.set(2, y + 3, kGold);
        img.set(4, y + 3, kGold);
        img.set(3, y + 2, kGold);
        img.set(3, y + 4, kGold);
        // Ending before the strip's last column, which falls on the right panel's frame.
        kit::Text(img, std::min(7, 71 - kit::TextWidth(names[c])), y, names[c], kit::Solid(col));
    }
}
