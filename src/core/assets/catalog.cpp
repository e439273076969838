#include "assets/catalog.h"

#include <atomic>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

extern "C" const unsigned char quarvel_pictures_blob[];
extern "C" const unsigned char quarvel_pictures_blob_end[];

namespace quarvel {
namespace {

struct Entry {
    const char* name;
    int w;
    int h;
    unsigned long offset;  // in pixels
};

constexpr Entry kEntries[] = {
#define QUARVEL_PICTURE(name, w, h, offset) {#name, w, h, offset},
#include "pictures_catalog.inc"
#undef QUARVEL_PICTURE
};

// A decoded picture's bytes in the blob are not read again: their pages go back to the system,
// so a picture is resident once (its decoded copy) rather than twice. They are read-only pages
// of the executable file: touched again, they come back unchanged. Only pages wholly inside the
// picture's bytes are given back.
void ReleaseBlobPages(const unsigned char* from, size_t bytes) {
#if defined(__linux__)
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0) return;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#else
    (void)from;
    (void)bytes;
#endif
}

Picture Decode(const Entry& e) {
    Picture p(e.w, e.h);
    const size_t blob_size = size_t(quarvel_pictures_blob_end - quarvel_pictures_blob);
    const size_t begin = size_t(e.offset) * 4, bytes = size_t(e.w) * size_t(e.h) * 4;
    if (begin <= blob_size && bytes <= blob_size - begin) {
        const unsigned char* s = quarvel_pictures_blob + begin;
        for (size_t i = 0; i < p.px.size(); ++i, s += 4)
            p.px[i] = uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16);
        ReleaseBlobPages(quarvel_pictures_blob + begin, bytes);
    }
    p.Touch();
    return p;
}

// Each picture is decoded the first time it is asked for, so start-up pays only for the few
// the first scene draws.
struct Slot {
    std::once_flag once;
    std::atomic<bool> decoded{false};
    Picture pic;
};

Slot* SlotOf(Pic id) {
    static Slot slots[std::size(kEntries)];
    const int i = int(id);
    return (i < 0 || i >= int(std::size(kEntries))) ? nullptr : &slots[size_t(i)];
}

}  // namespace

const Picture& GetPicture(Pic id) {
    static const Picture empty;
    Slot* slot = SlotOf(id);
    if (slot == nullptr) return empty;
    std::call_once(slot->once, [slot, id] {
        slot->pic = Decode(kEntries[size_t(id)]);
        slot->decoded.store(true, std::memory_order_release);
    });
    return slot->pic;
}

bool PictureDecoded(Pic id) {
    const Slot* slot = SlotOf(id);
    return slot != nullptr && slot->decoded.load(std::memory_order_acquire);
}

std::string_view PictureName(Pic id) {
    const int i = int(id);
    return (i >= 0 && i < int(std::size(kEntries))) ? kEntries[i].name : "";
}

}  // namespace quarvel
