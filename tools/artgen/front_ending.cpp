// The ending sheet: banner and its shine, falling petals, the text lines of the ending and
// credits, and the winner's podium.
#include <algorithm>
#include <cmath>

#include "front.h"

using namespace front;

namespace {

void Line16(Image& img, int x, int y, int w, std::string_view s, uint32_t top, uint32_t bottom) {
    double px = 14;
    while (kit::CaptionWidth(s, px) > w - 4 && px > 8) px -= 0.5;
    const int tw = kit::CaptionWidth(s, px), th = kit::CaptionHeight(s, px);
    kit::Caption(img, x + (w - tw) / 2, y + std::max(1, (15 - th) / 2), s, px, kit::TextStyle{top, bottom, kInk, 0, true});
}

// Petal kind k (0..6) in turning phase f (0..3), in the 8x8 cell at (x, y).
void Petal(Image& img, int x, int y, int k, int f) {
    static const uint32_t col[7] = {0xFF9CC0, 0xFFFFFF, 0xFFE060, 0x7CF0B0, 0xC8A8FF, 0xFFC020, 0x7CC8FF};
    const uint32_t c = col[k], dark = kit::Shade(c, 72), hi = kit::Shade(c, 150);
    Image t(8, 8, 0);
    const double widths[4] = {6.5, 4.5, 2, 4.5};
    const double w = widths[f];
    if (k <= 3) {  // petals and a leaf turning over as they fall
        FlatOval(t, 4 - w / 2, 1, w, 6, f == 2 ? dark : c);
        if (f != 2) {
            t.set(int(4 - w / 4), 2, hi);
            if (k == 0) t.set(4, 1, kit::Shade(c, 85));  // the notch of a cherry petal
            if (k == 3) kit::Line(t, 4, 2, 4, 6, dark);
        }
        if (f == 3) kit::MirrorX(t, 0, 0, 8, 8);
    } else if (k == 4) {  // a small flower spinning
        const int o = f % 2;
        for (int i = 0; i < 4; ++i) {
            const int dx = (i % 2 ? 1 : -1) * (i < 2 ? 2 : 0) + (i >= 2 ? 0 : 0), dy = (i < 2 ? 0 : (i == 2 ? -2 : 2));
            FlatOval(t, 3 + dx - o * (i < 2 ? 0 : 0), 3 + dy, 2.5, 2.5, c);
        }
        FlatOval(t, 2, 2, 4, 4, c);
        t.set(3 + o, 3 + o, 0xFFE060);
        t.set(4 - o, 4 - o, 0xFFE060);
    } else if (k == 5) {  // a twinkling star
        const int r = f == 0 ? 3 : f == 1 ? 2 : f == 2 ? 1 : 2;
        for (int i = -r; i <= r; ++i) {
            t.set(4 + i, 4, c);
            t.set(4, 4 + i, c);
        }
        t.set(4, 4, 0xFFFFFF);
        if (f == 0) {
            t.set(3, 3, hi);
            t.set(5, 5, hi);
            t.set(3, 5, hi);
            t.set(5, 3, hi);
        }
    } else {  // a confetti square flipping
        const int h = f == 0 ? 5 : f == 1 ? 3 : f == 2 ? 1 : 3;
        kit::Fill(t, 2, 4 - h / 2, 4, h, c);
        if (h > 1) kit::Fill(t, 2, 4 - h / 2, 4, 1, hi);
    }
    kit::Copy(img, x, y, t, 0, 0, 8, 8);
}

}  // namespace

ART_PICTURE(imgending) {
    // Banner (0,0) 256x24 and its shine (0,24): the same lettering, lit, with a bright streak
    // in each 16-pixel column so that the sweeping column reads as light.
    Image banner(256, 24, 0);
    BigCaption(banner, 128, 2, "CONGRATULATIONS!", 19, 0xFFF8C0, 0xFF9C20);
    kit::Copy(img, 0, 0, banner, 0, 0, 256, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint32_t c = banner.get(x, y);
            if (!c) continue;
            const int lx = (x % 16) + (23 - y) / 2;  // a diagonal streak within each column
            uint32_t lit = c == kInk ? 0x5C3C1C : kit::Mix(c, 0xFFFFFF, 120);
            if (c != kInk && lx >= 8 && lx <= 12) lit = 0xFFFFFF;
            img.set(x, 24 + y, lit);
        }
    // Petals (0,48): seven kinds of four turning pictures.
    for (int k = 0; k < 7; ++k)
        for (int f = 0; f < 4; ++f) Petal(img, 8 * (4 * k + f), 48, k, f);
    // Text lines of the ending and the credits.
    const uint32_t W = 0xFFFFFF, G = 0xFFD040, B = 0x9CD8FF, P = 0xFFB0D0;
    Line16(img, 0, 56, 160, "The deep light", W, B);
    Line16(img, 0, 72, 256, "shines on every meadow again.", W, B);
    Line16(img, 0, 88, 224, "Program, art & sound", W, G);
    Line16(img, 0, 104, 224, "The Quarvel2 Team", W, P);
    Line16(img, 0, 120, 144, "Quarvel2", W, G);
    Line16(img, 144, 120, 32, "by", W, B);
    Line16(img, 0, 136, 144, "You reached", W, G);
    Line16(img, 0, 152, 48, "the", W, G);
    Line16(img, 64, 152, 112, "crystal core!", W, G);
    Line16(img, 0, 168, 248, "Thank you for playing!", W, P);
    // The winner's podium (0,184) 80x40, over the spot of the background where it comes to
    // rest (the background's (112, 296)).
    Image bg(320, 336, 0);
    TitleBackground(bg);
    Image pod(80, 40, 0);
    kit::Copy(pod, 0, 0, bg, 112, 296, 80, 40);
    // Rays of light behind it.
    for (int i = 0; i < 7; ++i) {
        const double a = kPi + (i + 0.5) * kPi / 7;
        for (int r = 10; r < 46; ++r) {
            const int x = 44 + int(std::cos(a) * r), y = 16 + int(std::sin(a) * r * 0.5);
            if (Bayer(x, y) < 10) pod.set(x, y, kit::Mix(pod.get(x, y), 0xFFF0A0, 110));
        }
    }
    Sprite(pod, 0, 0, 80, 40, [&](Image& t) {
        kit::Fill(t, 14, 12, 60, 5, 0xFFE070);
        kit::Fill(t, 14, 12, 60, 1, 0xFFFFC0);
        kit::Fill(t, 18, 17, 52, 23, 0xE8A030);
        kit::Fill(t, 18, 17, 3, 23, 0xFFD070);
        kit::Fill(t, 66, 17, 4, 23, 0xB06A1C);
        kit::Fill(t, 18, 17, 52, 1, 0xB06A1C);
        StandingCrystal(t, 8, 39, 14, 0x7CE8FF);
        StandingCrystal(t, 77, 39, 12, 0xFF9CE8);
    });
    kit::Caption(pod, 40, 21, "1", 15, kit::TextStyle{0xFFFFFF, 0xFFE070, 0x7A3C10, 0, true});
    kit::Copy(img, 0, 184, pod, 0, 0, 80, 40);
}
