// The modeless About box (Form2).
#pragma once
#include <QDialog>

#include "host_api.h"

namespace quarvel::app {

class AboutDialog : public QDialog {
public:
    // Made without a parent, so that disabling the main window leaves it usable.
    AboutDialog(World& world, QWidget* parent);
    void SyncFromWorld();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Escape: the same as the close box

private:
    World& world_;
};

}  // namespace quarvel::app
