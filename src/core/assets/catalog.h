// The picture catalogue: every picture of the game, drawn at build time and embedded into the
// executable. Pictures are read-only and shared by every World. The asset layer sits below every
// subsystem (front end, match view, shell and the hosts all look pictures up here).
#pragma once
#include <string_view>

#include "platform/picture.h"

namespace quarvel {

enum class Pic : int {
#define QUARVEL_PICTURE(name, w, h, offset) name,
#include "pictures_catalog.inc"
#undef QUARVEL_PICTURE
    Count
};

// Each picture is decoded the first time it is asked for.
const Picture& GetPicture(Pic id);
// Decodes one picture nobody has asked for yet; false once every picture is decoded. For a host
// with idle time between ticks, so that no set-up meets a picture for the first time.
bool DecodeOnePicture();
std::string_view PictureName(Pic id);
inline constexpr int PictureCount = int(Pic::Count);

}  // namespace quarvel
