// The modeless About box (Form2).
#pragma once
#include <QDialog>

#include "host_api.h"

namespace quarvel::app {

class AboutDialog : public QDialog {
public:
    // Given the main window as parent: it stays above it and has no minimize or maximize buttons.
    AboutDialog(World& world, QWidget* parent);
    void SyncFromWorld();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Escape: the same as the close box

private:
    World& world_;
};

}  // namespace quarvel::app
