// Sound-effect requests and the music state.
#pragma once
#include <array>
#include <cstdint>

namespace quarvel {

// The sound effects a scene asks for (SeRequest), by id: effect n is the file kez2se(n-1).wav.
// A higher id interrupts a lower one still playing.
enum : uint8_t {
    SeNone = 0,
    SeCursor = 1,         // a cursor moves in a menu or a select screen
    SeSwap = 2,           // two cells swapped
    SeStep = 3,           // a step of a run; also a menu choice confirmed
    SeCrack = 4,          // hardened pieces crack back
    SeHarden = 5,         // a piece hardens; ramy's guard lands
    SeBlast = 6,          // blocks blown away (acha's dash, the time-up blast)
    SeAttack = 7,         // an attack shot leaves
    SeAttackLands = 8,    // an attack shot arrives
    SeBonus = 9,          // a command bonus; the options unlocked
    SeSetback = 10,       // a command pause; the options locked again
    SeSpecialStart = 11,  // a special move begins
    SeSpecialPhew = 12,   // each character's move, on its own frame
    SeSpecialRamy = 13,
    SeSpecialLezy = 14,
    SeSpecialAcha = 15,
    SeSpecialMimi = 16,
    SeSpecialGoo = 17,
    SeSpecialBoma = 18,
    SeSpecialGen = 19,
    SeOpponentIntro = 20,  // the next opponent is shown
    SeReady = 21,          // the match number and "Ready"
    SeHurry = 22,          // 100 ticks of match time left
    SeMatchOver = 23,      // the winner's field is thrown
    SeMatchResult = 24,    // the result screen
    SeGameOver = 25,
};

struct SoundState {
    std::array<uint8_t, 2> SeRequest{};
    uint8_t SePlaying = 0;
    uint8_t SeFramesLeft = 0;
    uint8_t BgmTrack = 0;
    uint8_t BgmHoldoff = 0;
};

}  // namespace quarvel
