// The back buffer handed to Qt. Its pixels are 0x00RRGGBB. Qt's RGB32 format reads them as they
// are, and drawing RGB32 onto an RGB32 surface copies (and scales) the pixels without looking at
// the top byte, so there the buffer is wrapped, not copied. Any other surface, such as a
// premultiplied ARGB one, needs the top byte set to opaque first: that is the converted copy.
#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "host_api.h"

namespace quarvel::app {

// A QImage over the back buffer's own pixels (no copy); null for an empty or short buffer. Valid
// while the picture is neither resized nor destroyed.
inline QImage WrapBackBuffer(const Picture& back) {
    if (back.w <= 0 || back.h <= 0 || back.px.size() < size_t(back.w) * size_t(back.h)) return {};
    return QImage(reinterpret_cast<const uchar*>(back.px.data()), back.w, back.h, qsizetype(back.w) * 4,
                  QImage::Format_RGB32);
}

// An opaque copy of the back buffer in `into` (reallocated only when the size changes).
inline void ConvertBackBuffer(const Picture& back, QImage& into) {
    if (back.w <= 0 || back.h <= 0 || back.px.size() < size_t(back.w) * size_t(back.h)) {
        into = QImage();
        return;
    }
    if (into.width() != back.w || into.height() != back.h || into.format() != QImage::Format_RGB32)
        into = QImage(back.w, back.h, QImage::Format_RGB32);
    for (int y = 0; y < back.h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(into.scanLine(y));
        const uint32_t* src = back.px.data() + size_t(y) * size_t(back.w);
        for (int x = 0; x < back.w; ++x) line[x] = 0xFF000000u | src[x];
    }
}

// Whether a surface of this format can take the wrapped buffer.
inline bool TakesWrappedBuffer(QImage::Format surface) { return surface == QImage::Format_RGB32; }

}  // namespace quarvel::app
