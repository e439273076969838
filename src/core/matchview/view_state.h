// Animation records that only the match drawing and the match sequences use: the ring, the warp
// stars, the satellites of the depth markers, the landing and bonus counters of the sequences,
// and the VS records kept for the whole run.
#pragma once
#include <array>
#include <cstdint>

namespace quarvel {

struct WarpStar {
    int32_t Radius = 0;
    int32_t Angle = 0;  // degrees
};

// One satellite circling a depth marker while attacks wait (8-bit signed, like the game's).
struct Satellite {
    int8_t X = 0;
    int8_t Y = 0;
    int8_t VX = 0;
    int8_t VY = 0;
    uint8_t Spare = 0;
};

// Starting orbits of the four satellites: ResetMatch puts these back.
inline constexpr std::array<Satellite, 4> kSatelliteStart = {{
    {30, 0, 0, -3, 0},
    {0, 6, 10, 0, 0},
    {-30, 0, 0, 3, 0},
    {0, -6, -10, 0, 0},
}};

struct MatchViewState {
    // The expanding ring; 294 or more: no ring.
    int32_t RingX = 0;
    int32_t RingY = 0;
    int32_t RingRadius = 0;

    std::array<WarpStar, 20> WarpStars{};
    std::array<std::array<Satellite, 4>, 2> Satellites{kSatelliteStart, kSatelliteStart};

    // Pre-match: 0 falling, 1 landing animation, 2 field rising, per player.
    std::array<uint8_t, 2> LandState{};
    // Post-match: empty cells in the bottom three rows of the winner's field.
    uint8_t EmptyBonusCells = 0;

    // VS results of this run, per side: wins and losses with character c at 2c and 2c + 1,
    // total wins at 16, total losses at 17; each stops at 99.
    std::array<std::array<uint8_t, 18>, 2> VsRecord{};
    uint8_t VsMatchCount = 0;  // VS sets completed, up to 99
};

}  // namespace quarvel
