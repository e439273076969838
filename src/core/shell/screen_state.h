// The back buffer, the scratch images the scene set-ups fill, and the screen shake.
#pragma once
#include <array>
#include <cstdint>

#include "platform/picture.h"

namespace quarvel {

inline constexpr int ScreenW = 320;
inline constexpr int ScreenH = 224;

// The match screen's backdrop (backgrounds, frame, fields and bottom bar) as last composed, and
// what each part was composed from. Drawing keeps it while none of that changes and redraws only
// the field whose cells changed; it is a cache of the pictures, not part of the game's state, and
// snapshots leave it out.
struct MatchBackdrop {
    // What one player's column of the backdrop (background window, field, frame above and bar
    // below it) shows.
    struct Band {
        uint64_t stage = 0, field = 0;
        int scroll = 0, slide = 0;
        bool field_drawn = false;
        bool operator==(const Band&) const = default;
    };
    bool enabled = true;  // tests compare against drawing without it
    bool valid = false;
    Picture pic;
    uint64_t frame_stage = 0;  // revision of the stage picture the frame was copied from
    std::array<Band, 2> band{};
    // Revisions of each player's half of the field pictures. The cell routines renew the half
    // they write; any other write (a set-up, a snapshot put back) shows as revisions of the
    // field pictures other than those last seen, and renews both.
    std::array<uint64_t, 2> field{};
    uint64_t mask_seen = 0, colour_seen = 0;

    // Player p's half of the field pictures was written, which took them from the revisions
    // `before` to `after` (mask, colour). A player other than 0 or 1 renews both halves.
    void NoteFieldWrite(int p, std::array<uint64_t, 2> before, std::array<uint64_t, 2> after) {
        const bool tracked = before[0] == mask_seen && before[1] == colour_seen;
        if (tracked && (p == 0 || p == 1))
            field[size_t(p)] = NewPictureRevision();
        else
            field = {NewPictureRevision(), NewPictureRevision()};
        mask_seen = after[0];
        colour_seen = after[1];
    }
    // Before the backdrop is used: a write that did not come through NoteFieldWrite renews both.
    void CheckFieldPictures(uint64_t mask_now, uint64_t colour_now) {
        if (mask_now != mask_seen || colour_now != colour_seen) NoteFieldWrite(-1, {}, {mask_now, colour_now});
    }
};

struct ScreenState {
    Picture imgall{ScreenW, ScreenH};
    std::array<Picture, 10> imgbox{};
    uint8_t ShakeFrames = 0;
    MatchBackdrop backdrop;
};

}  // namespace quarvel
