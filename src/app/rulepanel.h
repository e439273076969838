// The rule panel Panel1: real Qt controls over the top-left 320x224 pixels of the client area,
// mirroring the world's plain-data panel both ways.
#pragma once
#include <QFrame>
#include <functional>

#include "host_api.h"

class QCheckBox;
class QLabel;
class QScrollBar;

namespace quarvel::app {

class UpDownPair;

class RulePanel : public QFrame {
public:
    RulePanel(World& world, QWidget* parent);
    // The world changed (shown, hidden, unlocked, reset, captions): show it in the widgets.
    void SyncFromWorld();

private:
    QLabel* Caption(QWidget* parent, const char* name, int x, int y, int w, int h);
    QCheckBox* Check(QWidget* parent, const char* name, const char* text, int x, int y, int room,
                     bool PanelState::*checked);
    UpDownPair* UpDown(QWidget* parent, const char* name, int x, int y, int lo, int hi, int PanelState::*value);
    QScrollBar* Bar(QWidget* parent, const char* name, int x, int y, int PanelState::*value);
    void AddToolTips();

    World& world_;
    bool syncing_ = false;  // the widgets are being set from the model: do not write it back
    UpDownPair* updown_[3] = {};
    QScrollBar* bar_[2] = {};
    QCheckBox* check_[9] = {};
    QLabel* caption_[5] = {};
};

// A horizontal up-down control: a left/right arrow pair that steps a value inside its range
// and stops at the ends.
class UpDownPair : public QWidget {
public:
    UpDownPair(QWidget* parent, int lo, int hi);
    int value() const { return value_; }
    int minimum() const { return lo_; }
    int maximum() const { return hi_; }
    void setValue(int v);  // clamped; reports no change
    void Step(int delta);  // as a click on an arrow: clamped, reports a change
    std::function<void(int)> changed;

private:
    int lo_, hi_, value_;
};

}  // namespace quarvel::app
