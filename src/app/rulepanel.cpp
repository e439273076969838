#include "rulepanel.h"

namespace quarvel::app {

RulePanel::RulePanel(World& world, QWidget* parent) : QFrame(parent), world_(world) {
    setGeometry(0, 0, 320, 224);
    hide();
}

void RulePanel::SyncFromWorld() { setVisible(world_.panel.Visible); }

}  // namespace quarvel::app
