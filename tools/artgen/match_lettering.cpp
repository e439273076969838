// imggmoji: the lettering sheet of the match screen. The match screen copies fixed rectangles
// out of it (masked unless noted), so every piece below sits exactly in its own box:
//
//   (0,0)     128x64  start caption            (128,0)   160x32  second caption
//   (288,0)   32x9    run label                (128,32)  192x48  result banner
//   (0,64)    20x38   win-gauge frame          (20+10k,64)  10x34 empty win gauge, Point k+1
//   (50+10k,64) 10x34 full win gauge           (80,64|80) 48x16  full-gauge sign, two frames
//   (128,80)  96x24   win label                (224,80)  96x24   lose label
//   (0,104+16m) 56x16 popup message m          (56..89,104..151) faces, pasted at set-up
//   (120,104) 80x32   time-up sign             (200,104) 120x24  match-number caption
//   (112,136+16i) 96x16 bonus label i          (120,200) 84x24   bonus title
//   (208,128) 68x12   gauge frame (opaque)     (208,140) 64x8    gauge fill (opaque)
//   (198+10d,154) 10x14 round digit d          (208,168+14a) 80x14 mode label a
//   (288,128+22p) 22x22 alarm sign of side p   (310,119+9n) 9x9  row count n = 1..9
//   (288+9k,212) 9x9  row-count animation      (288,164+8r) 20x8 pips r = 1..5
//   (0,176+8i) 61x8   practice labels (opaque) (61+5d,193) 5x7   practice digits (opaque)
//   (0,200)   120x8   practice header (opaque) (0,216)   120x8   goal line
#include <algorithm>
#include <string>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

constexpr uint32_t kBlue = 0x3C7CF8, kRed = 0xF04848;

TextStyle Big(uint32_t top, uint32_t bottom, uint32_t shadow = 0x302040) {
    TextStyle st = Outlined(top, bottom);
    st.thickness = 2;
    st.shadow = shadow;
    return st;
}

TextStyle Mid(uint32_t top, uint32_t bottom) {
    TextStyle st = Outlined(top, bottom);
    st.shadow = 0x302040;
    return st;
}

// Pixel-font text centred in a box.
void TextIn(Image& img, int x, int y, int w, int h, const std::string& s, const TextStyle& st) {
    const int tw = TextWidth(s);
    Text(img, x + (w - tw) / 2, y + (h - kFontHeight) / 2, s, st);
}

// The ribbon behind the result banner: a red band with folded, notched tails.
void Ribbon(Image& img) {
    const uint32_t red = 0xD83848, fold = 0x8C2030, tail = 0xB02838;
    for (int side = 0; side < 2; ++side) {
        // tail: 18 wide, lower than the band, a V notch cut into its outer end
        const int x0 = side ? 302 : 130;
        for (int y = 52; y < 76; ++y)
            for (int i = 0; i < 18; ++i) {
                const int outer = side ? i : 17 - i;  // 0 at the outer end
                const int notch = 6 - std::abs(y - 64) / 2;
                if (outer < notch) continue;
                img.set(x0 + i, y, y == 52 ? Shade(tail, 130) : tail);
            }
        // the fold where the tail goes behind the band
        const int fx = side ? 302 : 142;
        for (int k = 0; k < 6; ++k) Fill(img, side ? fx : fx + k, 70 + k, side ? 6 - k : 6 - k, 1, fold);
    }
    Fill(img, 142, 44, 166, 26, red);
    Fill(img, 142, 44, 166, 2, Shade(red, 145));
    Fill(img, 142, 66, 166, 4, Shade(red, 75));
    for (int x = 146; x < 306; x += 6) img.set(x, 47, Shade(red, 120));
    AddOutline(img, 128, 32, 192, 48, kInk, false);
}

void Captions(Image& img) {
    CaptionFit(img, 0, 0, 128, 64, "GO!", 54, Big(0xFFF890, 0xFF7818));
    CaptionFit(img, 128, 0, 160, 32, "READY?", 30, Big(0xFFFFFF, 0x58C8FF));
    Ribbon(img);
    CaptionFit(img, 128, 32, 192, 48, "FINISH!", 40, Big(0xFFFFFF, 0xFFB020));
    CaptionFit(img, 128, 80, 96, 24, "WIN!", 22, Mid(0xFFF8A0, 0xFF9810));
    CaptionFit(img, 224, 80, 96, 24, "LOSE", 22, Mid(0xE0E8FF, 0x7088C8));
    // "TIME" over "UP!", as one sign
    CaptionFit(img, 120, 104, 80, 16, "TIME", 15, Mid(0xFFFFFF, 0xFF6040));
    CaptionFit(img, 120, 120, 80, 16, "UP!", 15, Mid(0xFFFFFF, 0xFF6040));
    ClosePinholes(img, 120, 104, 80, 32);
    // The match number (24 pixels wide) is drawn right after this box.
    {
        Image tmp(120, 24);
        CaptionFit(tmp, 0, 0, 120, 24, "MATCH", 20, Mid(0xFFFFFF, 0x88D0FF));
        // push it to the right edge so that the number follows with a small gap
        int right = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 120; ++x)
                if (tmp.get(x, y)) right = std::max(right, x);
        Copy(img, 200 + (117 - right), 104, tmp, 0, 0, 120, 24);
    }
    CaptionFit(img, 120, 200, 84, 24, "BONUS", 20, Mid(0xFFF8A0, 0xFFA020));
    // Run label beside the run-length digit.
    TextIn(img, 288, 0, 32, 9, "HITS", Outlined(0xFFFFFF, 0xFFD040));
}

void Popups(Image& img) {
    const char* words[3] = {"BONUS!", "PAUSE!", "POWER!"};
    const uint32_t tops[3] = {0xFFF8A0, 0xC0FFFF, 0xFFC8FF};
    const uint32_t bottoms[3] = {0xFFA020, 0x30B0FF, 0xE040E0};
    for (int m = 0; m < 3; ++m) CaptionFit(img, 0, 104 + 16 * m, 56, 16, words[m], 12, Mid(tops[m], bottoms[m]));
}

// The win gauges of the centre column: a plaque between two slotted tubes.
void WinGauges(Image& img) {
    // plaque
    Fill(img, 1, 64, 18, 38, kInk);
    Fill(img, 0, 65, 20, 36, kInk);
    Fill(img, 2, 65, 16, 36, 0x6A4A20);
    Fill(img, 2, 65, 16, 1, 0xC89848);
    Fill(img, 2, 65, 1, 36, 0xB08038);
    Fill(img, 17, 65, 1, 36, 0x4A3010);
    Fill(img, 2, 100, 16, 1, 0x4A3010);
    const char* letters[3] = {"W", "I", "N"};
    for (int i = 0; i < 3; ++i) {
        const int w = TextWidth(letters[i]);
        Text(img, 10 - w / 2, 70 + 9 * i, letters[i], Outlined(0xFFF4A0, 0xF0A020));
    }
    // tubes: k slots of trunc(34 / k) pixels each
    for (int k = 1; k <= 3; ++k) {
        const int seg = 34 / k;
        for (int full = 0; full < 2; ++full) {
            const int x = full ? 40 + 10 * k : 10 + 10 * k;
            Fill(img, x, 64, 10, 34, kInk);
            for (int s = 0; s < k; ++s) {
                const int y0 = 64 + s * seg + 1, h = seg - 2;
                if (full) {
                    Fill(img, x + 1, y0, 8, h, 0xF8C030);
                    Fill(img, x + 1, y0, 8, 2, 0xFFF4A0);
                    Fill(img, x + 1, y0, 2, h, 0xFFE070);
                    Fill(img, x + 7, y0, 2, h, 0xD08818);
                    Fill(img, x + 1, y0 + h - 2, 8, 2, 0xB06810);
                    img.set(x + 3, y0 + 2, kWhite);
                } else {
                    Fill(img, x + 1, y0, 8, h, 0x2A2440);
                    Fill(img, x + 1, y0, 8, 1, 0x141020);
                    Fill(img, x + 2, y0 + h - 1, 7, 1, 0x4A4468);
                    Fill(img, x + 8, y0 + 1, 1, h - 1, 0x4A4468);
                }
            }
        }
    }
}

// Special-move gauge: an opaque frame with a dark 64x8 well, and the fill strip.
void SpecialGauge(Image& img) {
    Fill(img, 208, 128, 68, 12, 0x5A6478);
    Frame(img, 208, 128, 68, 12, kInk);
    Fill(img, 209, 129, 66, 1, 0xA8B4C8);
    Fill(img, 209, 129, 1, 10, 0xA8B4C8);
    Fill(img, 209, 138, 66, 1, 0x343C4C);
    Fill(img, 274, 129, 1, 10, 0x343C4C);
    Fill(img, 210, 130, 64, 8, 0x141020);
    for (int x = 8; x < 64; x += 8) Fill(img, 210 + x, 131, 1, 6, 0x2A2840);
    // fill: hot energy, light top, dark bottom, a notch every 8 pixels
    const uint32_t rows[8] = {0xFFFFE0, 0xFFF070, 0xFFD030, 0xFFB020, 0xFF9018, 0xF07010, 0xD05010, 0xA03808};
    for (int y = 0; y < 8; ++y) Fill(img, 208, 140 + y, 64, 1, rows[y]);
    for (int x = 7; x < 64; x += 8) Fill(img, 208 + x, 141, 1, 6, 0xC06010);
}

void FullSign(Image& img) {
    CaptionFit(img, 80, 64, 48, 16, "FULL!", 13, Outlined(0xFFFFFF, 0xFFE040));
    CaptionFit(img, 80, 80, 48, 16, "FULL!", 13, Outlined(0xFFE0F8, 0xFF4090));
}

void RoundDigitsAndModes(Image& img) {
    for (int d = 1; d <= 8; ++d) CaptionFit(img, 198 + 10 * d, 154, 10, 14, std::to_string(d), 13, Outlined(0xFFFFFF, 0xFFD040));
    // "ROUND" leaves x 65..74 free for the round digit
    CaptionFit(img, 208, 168, 64, 14, "ROUND", 12, Outlined(0xFFFFFF, 0xFFD040));
    CaptionFit(img, 208, 182, 80, 14, "VERSUS", 12, Outlined(0xFFFFFF, 0xFF8080));
    CaptionFit(img, 208, 196, 80, 14, "PRACTICE", 12, Outlined(0xFFFFFF, 0x80FF90));
    CaptionFit(img, 208, 210, 80, 14, "DEMO", 12, Outlined(0xFFFFFF, 0xC0A0FF));
}

void AlarmSigns(Image& img) {
    for (int p = 0; p < 2; ++p) {
        const int x = 288, y = 128 + 22 * p;
        const uint32_t c = p ? kRed : kBlue;
        // warning triangle, point up
        for (int row = 0; row < 20; ++row) {
            const int half = row / 2 + 1;
            Fill(img, x + 11 - half, y + 1 + row, 2 * half, 1, kInk);
            if (row >= 2 && row < 19) {
                const int ih = half - 2;
                if (ih > 0) Fill(img, x + 11 - ih, y + 1 + row, 2 * ih, 1, row < 8 ? Shade(c, 140) : c);
            }
        }
        Fill(img, x + 10, y + 7, 2, 7, kWhite);
        Fill(img, x + 10, y + 16, 2, 2, kWhite);
    }
}

void RowCounts(Image& img) {
    for (int n = 1; n <= 9; ++n) {
        const std::string s = std::to_string(n);
        Text(img, 311 + (7 - TextWidth(s)) / 2, 120 + 9 * n, s, Outlined(0xFFFFFF, 0xFF8040));
    }
    // a falling arrow in three positions
    for (int k = 0; k < 3; ++k) {
        const int x = 288 + 9 * k, y = 212 + k;
        Fill(img, x + 3, y, 3, 3, kInk);
        Fill(img, x + 1, y + 3, 7, 1, kInk);
        Fill(img, x + 2, y + 4, 5, 1, kInk);
        Fill(img, x + 3, y + 5, 3, 1, kInk);
        Fill(img, x + 4, y + 6, 1, 1, kInk);
        Fill(img, x + 4, y, 1, 3, 0xFF6040);
        Fill(img, x + 2, y + 3, 5, 1, 0xFF6040);
        Fill(img, x + 3, y + 4, 3, 1, 0xFF9060);
        img.set(x + 4, y + 5, 0xFFC080);
    }
}

void Pips(Image& img) {
    for (int r = 1; r <= 5; ++r) {
        const int y = 164 + 8 * r;
        for (int i = 0; i < r; ++i) {
            const int x = 288 + 4 * i;
            Frame(img, x, y + 1, 5, 6, kInk);
            Fill(img, x + 1, y + 2, 3, 4, 0xFF7030);
            img.set(x + 1, y + 2, 0xFFD0A0);
            Fill(img, x + 1, y + 5, 3, 1, 0xC04010);
        }
    }
}

void BonusLabels(Image& img) {
    // The 1P result screen draws the winner's portrait from x 96 of the screen, 40 pixels into
    // these labels, over the last picture of the bonus panel: the words keep to those first 40
    // pixels, all in one size, so they stay readable there.
    const char* labels[4] = {"TIME", "EMPTY", "DEPTH", "SCORE"};
    constexpr int kRoom = 40;
    double px = 12;
    auto widest = [&] {
        int w = 0;
        for (const char* l : labels) w = std::max(w, CaptionWidth(l, px));
        return w;
    };
    while (px > 6 && widest() + 3 > kRoom) px -= 0.5;
    for (int i = 0; i < 4; ++i) {
        const int y = 136 + 16 * i;
        CaptionFit(img, 112, y, kRoom, 16, labels[i], px, Mid(i == 3 ? 0xFFF8A0 : 0xFFFFFF, i == 3 ? 0xFFA020 : 0x90D8FF));
    }
}

void PracticePanel(Image& img) {
    // header over the columns of the log (x offsets 6, 30, 54, 78 and the sum at 96)
    const TextStyle head = Solid(0xFFE070);
    Fill(img, 0, 200, 120, 8, 0x283050);
    Text(img, 5, 200, "Run", head);
    Text(img, 31, 200, "+1", head);
    Text(img, 53, 200, "+10", head);
    Text(img, 77, 200, "Cmd", head);
    Text(img, 98, 200, "Sum", head);
    const char* labels[3] = {"This run", "Last run", "Best run"};
    for (int i = 0; i < 3; ++i) {
        Fill(img, 0, 176 + 8 * i, 61, 8, 0);
        Text(img, 61 - TextWidth(labels[i]) - 2, 176 + 8 * i, labels[i], Solid(i == 2 ? 0xFFD040 : 0xC8E0FF));
    }
    for (int d = 0; d < 10; ++d) Text(img, 61 + 5 * d, 193, std::to_string(d), Solid(0xFFFFFF));
}

void GoalLine(Image& img) {
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 8; ++y) img.set(x, 216 + y, ((x / 4 + y / 4) & 1) ? 0xF4F4F4 : kInk);
    // red plaque with the word
    Fill(img, 44, 216, 32, 8, kInk);
    Fill(img, 45, 216, 30, 8, 0xD02828);
    Fill(img, 45, 216, 30, 1, 0xFF7060);
    Text(img, 47, 216, "GOAL", Solid(0xFFFFFF));
}

}  // namespace

ART_PICTURE(imggmoji) {
    Captions(img);
    Popups(img);
    WinGauges(img);
    SpecialGauge(img);
    FullSign(img);
    RoundDigitsAndModes(img);
    AlarmSigns(img);
    RowCounts(img);
    Pips(img);
    BonusLabels(img);
    PracticePanel(img);
    GoalLine(img);
}
