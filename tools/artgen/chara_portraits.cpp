// Portraits, marker faces and names of the eight characters, drawn from the same puppets as
// their sheets, so each one looks the same everywhere.
#include <algorithm>

#include "chara.h"


namespace chara {
namespace {

uint32_t Lerp(uint32_t a, uint32_t b, int t, int n) {
    auto ch = [&](int s) { return (int((a >> s) & 255) * (n - t) + int((b >> s) & 255) * t) / n; };
    return uint32_t(ch(16) << 16 | ch(8) << 8 | ch(0));
}

}  // namespace
}  // namespace chara

using namespace chara;

// Portraits face right, large, on black (transparent): the whole figure at about 3.5x, cropped
// at the knees.
ART_PICTURE(imgbustup) {
    for (int ch = 0; ch < 8; ++ch) {
        const Chara& in = Character(ch);
        Canvas c(128, 112);
        c.scale = in.portraitZoom;
        c.ring = 3;
        c.flip = true;
        c.ox = 60 - in.headX * c.scale;
        c.oy = 50 - in.headY * c.scale;
        DrawFigure(c, in.look, in.portrait);
        OutlineAll(c);
        Blit(img, 0, 112 * ch, c);
    }
}

// Faces for the depth markers and the records: head and shoulders on a tinted panel (these are
// copied opaque), calm above, alarmed below, facing right.
ART_PICTURE(imgface) {
    for (int ch = 0; ch < 8; ++ch) {
        const Chara& in = Character(ch);
        for (int k = 0; k < 2; ++k) {
            const int y0 = 24 * k;
            for (int y = 0; y < 24; ++y) {
                const uint32_t col = k ? Lerp(0xc04848, 0x401020, y, 23) : Lerp(in.back0, in.back1, y, 23);
                for (int x = 0; x < 17; ++x) img.set(17 * ch + x, y0 + y, col);
            }
            Canvas c(17, 24);
            c.scale = in.faceZoom;
            c.flip = true;
            c.ox = 8.5f - in.headX * c.scale;
            c.oy = 13.0f - in.headY * c.scale;
            Pose p = k ? in.alarmed : in.calm;
            p.fx = 0;
            DrawFigure(c, in.look, p);
            OutlineAll(c);
            Blit(img, 17 * ch, y0, c);
            if (k) {
                // A sweat drop on the alarmed face.
                const int x = 17 * ch + 1, y = y0 + 2;
                img.set(x + 1, y, 0xe8f8ff);
                img.set(x, y + 1, 0xe8f8ff);
                img.set(x + 1, y + 1, 0x88d8ff);
                img.set(x + 2, y + 1, 0x88d8ff);
                img.set(x, y + 2, 0x88d8ff);
                img.set(x + 1, y + 2, 0x4898d8);
                img.set(x + 2, y + 2, 0x4898d8);
                img.set(x + 1, y + 3, 0x2c68b0);
            }
        }
    }
}

// Large names: a gradient caption with an ink outline, centred in 96x24.
ART_PICTURE(imgname0) {
    for (int ch = 0; ch < 8; ++ch) {
        const Chara& in = Character(ch);
        double px = 28;
        while (px > 12 && (CaptionWidth(in.name, px) > 90 || CaptionHeight(in.name, px) > 20)) px -= 1;
        const int w = CaptionWidth(in.name, px), h = CaptionHeight(in.name, px);
        TextStyle st = Outlined(in.nameTop, in.nameBottom);
        st.shadow = 0x302040;
        Caption(img, (96 - w) / 2, 24 * ch + (22 - h) / 2, in.name, px, st);
    }
}

// Small names: the pixel font with a shadow in 36x8, and the mask beside it.
ART_PICTURE(imgname1) {
    for (int ch = 0; ch < 8; ++ch) {
        const Chara& in = Character(ch);
        const int w = TextWidth(in.name);
        TextStyle st = Solid(in.nameBottom);
        st.top = in.nameTop;
        st.shadow = 0x201830;
        Text(img, std::max(0, (35 - w) / 2), 8 * ch, in.name, st);
    }
    // Masks last, once every name is in place.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 36; ++x) img.set(x + 36, y, 0);
    MakeMask(img, 0, 0, 36, 64, 36, 0);
}
