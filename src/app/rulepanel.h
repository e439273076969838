// The rule panel Panel1: real Qt controls over the top-left 320x224 pixels of the client area,
// mirroring the world's plain-data panel both ways.
#pragma once
#include <QFrame>

#include "world.h"

namespace quarvel::app {

class RulePanel : public QFrame {
public:
    RulePanel(World& world, QWidget* parent);
    // The world changed (shown, hidden, unlocked, captions): show it in the widgets.
    void SyncFromWorld();

private:
    World& world_;
};

}  // namespace quarvel::app
