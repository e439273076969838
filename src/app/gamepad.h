// Gamepads through SDL's game controller API. They end in the same pad bits as the keys: each
// change of a pad's D-pad, left stick or A/B buttons is one press or release of its player's
// bit, handed over in order once per tick, just before the frame runs. No SDL window is made, so
// the keyboard stays with Qt.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct _SDL_GameController;

namespace quarvel::app {

// Where a pad's input goes.
class PadSink {
public:
    virtual ~PadSink() = default;
    // A press (down) or release of one pad bit of player 0 (left) or 1 (right), as a key-down
    // or key-up of that player's key.
    virtual void PadBit(int player, uint8_t bit, bool down) = 0;
    // A pad's Start button was pressed.
    virtual void PadStart() = 0;
};

struct PadInfo {
    int32_t id = -1;  // SDL's instance id, unique while the program runs
    std::string name;
    std::string guid;
    int player = -1;  // 0 left, 1 right, -1 not playing
};

class Gamepads {
public:
    // A held direction repeats like a held key: first after this many ticks, then every tick.
    static constexpr int kRepeatDelayTicks = 10;
    // Left stick: a direction is pressed beyond kStickPress and released inside kStickRelease
    // (the dead zone), so a stick resting near the edge does not chatter.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 12000;

    // Starts SDL's game controller subsystem (with SDL's own mapping database and any mappings in
    // SDL_GAMECONTROLLERCONFIG). Without it the game simply has no pads.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool Available() const { return started_; }

    // Once per tick, before the frame: repeats held directions, then takes SDL's controller
    // events in the order they happened (plugging, unplugging, buttons, stick) and tells the
    // sink. With accept false (the window is not taking input) pads are followed but tell the
    // sink nothing.
    void Poll(PadSink& sink, bool accept);

    std::vector<PadInfo> Pads() const;
    // Puts pad `id` on side `player` (-1: off). A pad already on that side takes this pad's old
    // side. The moved pads' held bits are released.
    void Assign(PadSink& sink, int32_t id, int player);

    // The sides remembered for pads by their GUID: a pad plugged in goes to its remembered side
    // when that side is free.
    void SetPreferred(const std::array<std::string, 2>& guids) { preferred_ = guids; }
    const std::array<std::string, 2>& Preferred() const { return preferred_; }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        PadInfo info;
        uint8_t dpad = 0, stick = 0, buttons = 0;  // held bits from each source
        uint8_t face = 0;                          // A (1) and B (2) held
        uint8_t held = 0;                          // what the player holds: their union
        std::array<int, 4> repeat{};               // ticks each direction has been held
    };

    void Add(int device_index);
    void Remove(PadSink& sink, int32_t id, bool accept);
    void Update(PadSink& sink, Pad& pad, bool accept);
    void ReleaseAll(PadSink& sink, Pad& pad, bool accept);
    Pad* Find(int32_t id);
    int FreeSide(const std::string& guid) const;

    bool started_ = false;
    bool enumerated_ = false;
    std::vector<Pad> pads_;
    std::array<std::string, 2> preferred_;
};

}  // namespace quarvel::app
