// The digit sheets: imgnum0 (8x8 digits and the small HUD labels), imgnum2 (16x16),
// imgnum3 (24x24) and imghit (40x32, the run-length counter). Each sheet holds the colour
// glyphs in one row and their exact masks in the row above.
#include <string>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

// Ten caption digits centred in w x h cells at (w*d, colourY); masks at (w*d, maskY).
void CaptionDigits(Image& img, int w, int h, int colourY, int maskY, double px, const TextStyle& st) {
    for (int d = 0; d < 10; ++d) CaptionFit(img, w * d, colourY, w, h, std::to_string(d), px, st);
    MakeMask(img, 0, colourY, 10 * w, h, 0, maskY);
}

}  // namespace

ART_PICTURE(imgnum0) {
    // 5x7 digits with a dark drop shadow: 6x8 inside each 8x8 cell
    for (int d = 0; d < 10; ++d) {
        TextStyle st = Outlined(0xFFFFFF, 0xFFD860, 0);
        st.outline = 0;
        st.shadow = kInk;
        Text(img, 8 * d + 1, 8, std::to_string(d), st);
    }
    MakeMask(img, 0, 8, 80, 8, 0, 0);
    // labels: colour rows 24 and 40, masks 8 rows above them. An 8-high row leaves no room for
    // an outline above and below, so the labels carry a drop shadow instead.
    auto label = [&](int x, int y, int w, const char* s, uint32_t top, uint32_t bottom) {
        TextStyle st = Outlined(top, bottom, 0);
        st.outline = 0;
        st.shadow = kInk;
        Text(img, x + w - TextWidth(s) - 2, y, s, st);
    };
    label(0, 24, 24, "1P", 0xC0E0FF, 0x4C8CFF);
    label(24, 24, 24, "2P", 0xFFD0D0, 0xFF5050);
    label(48, 24, 24, "HI", 0xFFF4A0, 0xFFB020);
    label(0, 40, 32, "WINS", 0xFFF4A0, 0xFFB020);
    label(32, 40, 48, "SET", 0xD0FFD0, 0x50D060);
    MakeMask(img, 0, 24, 80, 8, 0, 16);
    MakeMask(img, 0, 40, 80, 8, 0, 32);
}

ART_PICTURE(imgnum2) {
    TextStyle st = Outlined(0xFFFFFF, 0xFFC040);
    st.shadow = 0x302040;
    CaptionDigits(img, 16, 16, 16, 0, 15, st);
}

ART_PICTURE(imgnum3) {
    TextStyle st = Outlined(0xFFFFFF, 0x60C8FF);
    st.thickness = 2;
    CaptionDigits(img, 24, 24, 24, 0, 24, st);
}

ART_PICTURE(imghit) {
    TextStyle st = Outlined(0xFFFFA0, 0xFF5010);
    st.thickness = 2;
    st.shadow = 0x501808;
    CaptionDigits(img, 40, 32, 32, 0, 34, st);
}
