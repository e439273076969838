#include "aboutdialog.h"

#include <QCloseEvent>

#include "shell/frame.h"

namespace quarvel::app {

AboutDialog::AboutDialog(World& world, QWidget* parent) : QDialog(parent), world_(world) {
    setWindowTitle("About Quarvel2");
    setFixedSize(312, 197);
}

void AboutDialog::SyncFromWorld() { setVisible(world_.shell.AboutVisible); }

void AboutDialog::closeEvent(QCloseEvent* e) {
    AboutClose(world_);
    e->accept();
}

}  // namespace quarvel::app
