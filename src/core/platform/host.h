// What the game needs from the machine it runs on. The Qt window and SDL audio implement these;
// headless runs and tests use the null versions or fakes.
#pragma once
#include <string>

#include "platform/picture.h"

namespace quarvel {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual bool IsActive() const = 0;     // the application owns the foreground window
    virtual bool IsMaximized() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The cursor in client coordinates (may lie outside the client area).
    virtual void CursorPos(int& x, int& y) const = 0;
    // Stretch the whole back buffer onto the client area, its top-left at (dx, dy) window pixels.
    virtual void Present(const Picture& back, int dx, int dy) = 0;
    virtual void SetTimerInterval(int ms) = 0;
    // Sets the client width, then the height; the host reports the resize back (formresize).
    virtual void SetClientWidth(int w) = 0;
    virtual void SetClientHeight(int h) = 0;
    virtual void CloseMainWindow() = 0;
    // Menu, rule panel or About box state changed in the world: mirror it into the widgets.
    virtual void SyncWidgets() = 0;
};

class AudioHost {
public:
    virtual ~AudioHost() = default;
    // Plays a WAV file asynchronously, cutting off the one still playing; a missing or
    // unplayable file is simply not heard.
    virtual void PlayEffect(const std::string& path) = 0;
    // Music device. MusicOpen returns false on a device error (no device, no soundfont, bad file).
    virtual bool MusicOpen(const std::string& path) = 0;
    virtual void MusicPlay() = 0;
    virtual void MusicStop() = 0;
    virtual void MusicClose() = 0;
    virtual void MusicRewind() = 0;
    // Whether the music stopped (its end, or a halt) since the last call; the frame tick asks
    // once per tick. May be set from another thread.
    virtual bool TakeMusicEnded() { return false; }
};

// A window that is always active, never maximized, 640x448, with the cursor outside.
class NullWindowHost : public WindowHost {
public:
    bool active = true;
    bool maximized = false;
    int width = 640;
    int height = 448;
    int cursor_x = -1;
    int cursor_y = -1;
    int interval = 50;
    bool closed = false;
    int presents = 0;
    int last_dx = 0;
    int last_dy = 0;

    bool IsActive() const override { return active; }
    bool IsMaximized() const override { return maximized; }
    int ClientWidth() const override { return width; }
    int ClientHeight() const override { return height; }
    void CursorPos(int& x, int& y) const override { x = cursor_x; y = cursor_y; }
    void Present(const Picture&, int dx, int dy) override { ++presents; last_dx = dx; last_dy = dy; }
    void SetTimerInterval(int ms) override { interval = ms; }
    void SetClientWidth(int w) override { width = w; }
    void SetClientHeight(int h) override { height = h; }
    void CloseMainWindow() override { closed = true; }
    void SyncWidgets() override {}
};

class NullAudioHost : public AudioHost {
public:
    void PlayEffect(const std::string&) override {}
    bool MusicOpen(const std::string&) override { return true; }
    void MusicPlay() override {}
    void MusicStop() override {}
    void MusicClose() override {}
    void MusicRewind() override {}
};

}  // namespace quarvel
