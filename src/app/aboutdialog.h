// The modeless About box (Form2).
#pragma once
#include <QDialog>

#include "world.h"

namespace quarvel::app {

class AboutDialog : public QDialog {
public:
    AboutDialog(World& world, QWidget* parent);
    void SyncFromWorld();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    World& world_;
};

}  // namespace quarvel::app
