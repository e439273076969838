// Where the 320x224 picture sits on a full screen: the largest whole scale that fits, centred,
// so every game pixel is the same size.
#pragma once

namespace quarvel::app {

struct ScreenFit {
    int scale = 1;
    int x = 0, y = 0;  // top-left of the picture on the screen
    int w = 320, h = 224;
};

constexpr ScreenFit FitPicture(int screen_w, int screen_h, int pic_w = 320, int pic_h = 224) {
    int scale = 1;
    if (pic_w > 0 && pic_h > 0) {
        const int sx = screen_w / pic_w, sy = screen_h / pic_h;
        scale = sx < sy ? sx : sy;
        if (scale < 1) scale = 1;  // a screen smaller than the picture shows its top-left part
    }
    ScreenFit f;
    f.scale = scale;
    f.w = pic_w * scale;
    f.h = pic_h * scale;
    f.x = screen_w > f.w ? (screen_w - f.w) / 2 : 0;
    f.y = screen_h > f.h ? (screen_h - f.h) / 2 : 0;
    return f;
}

}  // namespace quarvel::app
