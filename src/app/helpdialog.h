// "Help > How to Play" (F1, and once by itself on the first start) and "Help > Keys": one page
// for someone who has never seen the game, with the keys as they are mapped now and the
// pictures of the game itself.
#pragma once
#include <QDialog>
#include <QString>

#include "keymap.h"

class QTextBrowser;

namespace quarvel::app {

// The key table: both players' keys of `keys`, the pads' buttons, the window's own keys and
// the mouse, as an HTML fragment.
QString KeyTableHtml(const KeyMap& keys);
// The whole How to Play page (with the key table of `keys`); its pictures are the resources
// that HelpDialog registers.
QString HowToPlayHtml(const KeyMap& keys);

class HelpDialog : public QDialog {
public:
    enum class Page { HowToPlay, Keys };
    HelpDialog(QWidget* parent, Page page, const KeyMap& keys);

    Page page() const { return page_; }
    // The keys changed (Option > Controls...): the table shows the new ones.
    void SetKeys(const KeyMap& keys);
    // The page as plain text (what a reader sees, without the pictures).
    QString Text() const;

private:
    Page page_;
    QTextBrowser* browser_ = nullptr;
};

}  // namespace quarvel::app
