// Presenting a frame in the window: the old per-pixel conversion into a new image, wrapping
// the back buffer instead, and Qt's own nearest-neighbour draw of it at 2x and 3x onto an RGB32
// surface (what the window's backing store usually is), and onto a premultiplied one.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "backbuffer.h"
#include "platform/picture.h"

namespace {

using namespace quarvel;

Picture Frame() {
    Picture back(320, 224);
    for (size_t i = 0; i < back.px.size(); ++i) back.px[i] = uint32_t(i * 2654435761u) & 0xFFFFFFu;
    return back;
}

void BM_Present_ConvertCopy(benchmark::State& state) {
    const Picture back = Frame();
    QImage img;
    for (auto _ : state) {
        app::ConvertBackBuffer(back, img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Present_ConvertCopy);

void BM_Present_Wrap(benchmark::State& state) {
    const Picture back = Frame();
    for (auto _ : state) {
        QImage img = app::WrapBackBuffer(back);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Present_Wrap);

void QtDraw(benchmark::State& state, QImage::Format surface_format, bool wrapped) {
    const int scale = int(state.range(0));
    const Picture back = Frame();
    QImage surface(320 * scale, 224 * scale, surface_format);
    QImage converted;
    for (auto _ : state) {
        QImage img;
        if (wrapped) {
            img = app::WrapBackBuffer(back);
        } else {
            app::ConvertBackBuffer(back, converted);
            img = converted;
        }
        QPainter p(&surface);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(0, 0, surface.width(), surface.height()), img);
        p.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
}

void BM_Present_QtDrawRgb32(benchmark::State& state) { QtDraw(state, QImage::Format_RGB32, true); }
void BM_Present_QtDrawPremultiplied(benchmark::State& state) {
    QtDraw(state, QImage::Format_ARGB32_Premultiplied, false);
}
BENCHMARK(BM_Present_QtDrawRgb32)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present_QtDrawPremultiplied)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
