/*
 * Builds the rule options panel as fixed-position Qt widgets and ties them to the PanelState that
 * PanelOf(world_) returns. Each control's change handler writes one PanelState member through a
 * pointer to member, while SyncFromWorld copies every value, enabled flag, caption and the
 * visibility back into the controls. syncing_ is raised during that copy so that the controls' own
 * signals do not write the values back. The OK button runs Button1Click on the world and then the
 * carry callback when one is set.
 */
#include "rulepanel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "host_api.h"
#include "world_host.h"

namespace quarvel::app {

// The value starts at lo, the lowest it may take.
UpDownPair::UpDownPair(QWidget* parent, int lo, int hi) : QWidget(parent), lo_(lo), hi_(hi), value_(lo) {
    auto arrow = [this](Qt::ArrowType type, int x, int w, int delta) {
        auto* b = new QToolButton(this);
        b->setArrowType(type);
        b->setGeometry(x, 0, w, 16);
        // Holding an arrow down repeats its step, each one clamped by setValue.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);  // keys belong to the game, not to the arrows
        connect(b, &QToolButton::clicked, this, [this, delta] { Step(delta); });
    };
    // 33 pixels: two arrows side by side, the decreasing one on the left.
    arrow(Qt::LeftArrow, 0, 16, -1);
    // The right arrow is 17 wide at x 16, so the pair spans 33 pixels, the width UpDown gives it.
    arrow(Qt::RightArrow, 16, 17, +1);
}

// Clamps into lo..hi: with lo 0 and hi 4, 7 becomes 4 and -2 becomes 0.
void UpDownPair::setValue(int v) { value_ = v < lo_ ? lo_ : (v > hi_ ? hi_ : v); }

void UpDownPair::Step(int delta) {
    const int before = value_;
    setValue(value_ + delta);  // no wrapping at the ends
    // changed fires only when the value really moved, so pressing past an end is silent; setValue
    // never fires it, which lets SyncFromWorld set values quietly.
    if (value_ != before && changed) changed(value_);
}

QLabel* RulePanel::Caption(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* l = new QLabel(parent);
    // The object name lets AddToolTips find the widget with findChild.
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setFixedSize(w, h);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    return l;
}

// room is the width up to the next control to the right: CheckBox1 at x 8 gets 88, reaching
// CheckBox2 at x 96.
QCheckBox* RulePanel::Check(QWidget* parent, const char* name, const char* text, int x, int y, int room,
                            bool PanelState::*checked) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setStyleSheet("QCheckBox { spacing: 2px; }");  // the captions are long for their places
    // As wide as its caption, but never over the next control to its right: a caption too
    // long for its place gets a slightly smaller type rather than losing its last letters.
    QFont f = font();
    // Shrinks one pixel at a time, no lower than 12; a caption still too wide at 12 is cut by the
    // geometry below.
    while (c->sizeHint().width() > room && f.pixelSize() > 12) {
        f.setPixelSize(f.pixelSize() - 1);
        c->setFont(f);
    }
    const QSize hint = c->sizeHint();
    c->setGeometry(x, y, std::min(hint.width(), room), hint.height());
    // Writes through the member pointer, e.g. &PanelState::CheckBox3; skipped while syncing_ is
    // up, so SyncFromWorld's setChecked does not echo back into the world.
    connect(c, &QCheckBox::toggled, this, [this, checked](bool on) {
        if (!syncing_) PanelOf(world_).*checked = on;
    });
    return c;
}

UpDownPair* RulePanel::UpDown(QWidget* parent, const char* name, int x, int y, int lo, int hi,
                              int PanelState::*value) {
    auto* u = new UpDownPair(parent, lo, hi);
    u->setObjectName(name);
    u->setGeometry(x, y, 33, 16);
    u->changed = [this, value](int v) {
        // Only arrow clicks reach this, since setValue does not call changed.
        if (!syncing_) PanelOf(world_).*value = v;
    };
    return u;
}

QScrollBar* RulePanel::Bar(QWidget* parent, const char* name, int x, int y, int PanelState::*value) {
    auto* b = new QScrollBar(Qt::Vertical, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, 33, 75);
    // 0 to 18, one per step and one per page; the value goes into the state unchanged.
    b->setRange(0, 18);
    b->setSingleStep(1);
    b->setPageStep(1);
    connect(b, &QScrollBar::valueChanged, this, [this, value](int v) {
        if (!syncing_) PanelOf(world_).*value = v;
    });
    return b;
}

RulePanel::RulePanel(World& world, QWidget* parent) : QFrame(parent), world_(world) {
    setObjectName("Panel1");
    setGeometry(0, 0, 320, 224);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    // A 19-pixel font: 19 pixels from line to line. The condensed face keeps the captions
    // inside the fixed places of the controls.
    QFont f("DejaVu Sans Condensed");
    f.setStretch(QFont::SemiCondensed);
    f.setPixelSize(16);
    // Starting from 16, tries each size up to 24 and keeps the largest whose line height is at
    // most 19, stopping once the kept size reaches 19 or the next one passes it. If 16 is already
    // over 19, 16 stays.
    for (int px = 17; px <= 24 && QFontMetrics(f).height() < 19; ++px) {
        QFont bigger = f;
        bigger.setPixelSize(px);
        if (QFontMetrics(bigger).height() > 19) break;
        f = bigger;
    }
    setFont(f);

    auto label = [](QWidget* p, const char* name, const char* text, int x, int y) {
        auto* l = new QLabel(text, p);
        l->setObjectName(name);
        l->adjustSize();
        l->move(x, y);
    };
    auto group = [](QWidget* p, const char* name, const char* title, int x, int y, int w, int h) {
        auto* g = new QGroupBox(title, p);
        g->setObjectName(name);
        g->setGeometry(x, y, w, h);
        return g;
    };

    label(this, "Label1", "Level", 8, 8);
    // The slots of updown_, caption_, check_ and bar_ follow the numbers in the names (UpDown1 in
    // slot 0), which SyncFromWorld relies on to pair them with PanelState members.
    updown_[0] = UpDown(this, "UpDown1", 136, 8, 0, 4, &PanelState::UpDown1);
    caption_[0] = Caption(this, "StaticText1", 56, 8, 68, 20);
    label(this, "Label2", "Point", 184, 8);
    updown_[1] = UpDown(this, "UpDown2", 248, 8, 1, 3, &PanelState::UpDown2);
    caption_[1] = Caption(this, "StaticText2", 224, 8, 12, 20);

    QGroupBox* mouse = group(this, "GroupBox1", "MouseControl", 8, 32, 192, 49);
    check_[0] = Check(mouse, "CheckBox1", "LeftPlayer", 8, 24, 88, &PanelState::CheckBox1);
    check_[1] = Check(mouse, "CheckBox2", "RightPlayer", 96, 24, 93, &PanelState::CheckBox2);
    check_[2] = Check(this, "CheckBox3", "BackGround", 208, 40, 110, &PanelState::CheckBox3);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Button1");
    ok->setGeometry(232, 64, 64, 24);
    // The options are already in the world as each control changes; OK applies them through
    // Button1Click and then lets carry pass the result on.
    connect(ok, &QPushButton::clicked, this, [this] {
        Button1Click(world_);
        if (carry) carry();
    });

    QGroupBox* extra = group(this, "GroupBox2", "ExtraOption", 8, 88, 305, 129);
    label(extra, "Label4", "Rate", 8, 24);
    updown_[2] = UpDown(extra, "UpDown3", 96, 24, 0, 4, &PanelState::UpDown3);
    caption_[2] = Caption(extra, "StaticText3", 48, 24, 36, 20);
    label(extra, "Label3", "DeepLevel", 144, 24);
    bar_[0] = Bar(extra, "ScrollBar1", 224, 48, &PanelState::ScrollBar1);
    caption_[3] = Caption(extra, "StaticText4", 224, 24, 33, 18);
    bar_[1] = Bar(extra, "ScrollBar2", 264, 48, &PanelState::ScrollBar2);
    // This caption sits on the panel itself, over the group box's lower right corner.
    caption_[4] = Caption(this, "StaticText5", 272, 112, 33, 18);
    // Created row by row rather than by number; the slots still follow the numbers in the names.
    check_[8] = Check(extra, "CheckBox9", "GoalLine", 8, 56, 94, &PanelState::CheckBox9);
    check_[7] = Check(extra, "CheckBox8", "HI-Speed", 104, 56, 116, &PanelState::CheckBox8);
    check_[4] = Check(extra, "CheckBox5", "Command", 8, 80, 94, &PanelState::CheckBox5);
    check_[6] = Check(extra, "CheckBox7", "AllJelly", 104, 80, 116, &PanelState::CheckBox7);
    check_[3] = Check(extra, "CheckBox4", "GaugeFull", 8, 104, 94, &PanelState::CheckBox4);
    check_[5] = Check(extra, "CheckBox6", "Gravity", 104, 104, 116, &PanelState::CheckBox6);
    // Kept above the group box, its sibling on the panel, whose corner it overlaps.
    caption_[4]->raise();
    AddToolTips();

    // The controls take their first values, enabled flags and captions from the world here.
    SyncFromWorld();
}

void RulePanel::AddToolTips() {
    // What each option does, for a player who has never seen these names; the extra options also
    // say which digger's story unlocks them.
    const struct {
        // Several widgets can share one tip, e.g. a label, its arrows and its caption.
        std::initializer_list<const char*> names;
        const char* tip;
    } tips[] = {
        {{"Label1", "UpDown1", "StaticText1"},
         "Level: how quickly the computer reacts, and how long a match lasts (20 seconds less per step "
         "up). The same as Option > Difficulty."},
        {{"Label2", "UpDown2", "StaticText2"}, "Point: how many matches a side must win to take the set (1 to 3)."},
        {{"GroupBox1"}, "MouseControl: pointing at your own field with the mouse steers your cursor."},
        {{"CheckBox1"}, "The mouse steers the left player's cursor over the left field."},
        {{"CheckBox2"}, "The mouse steers the right player's cursor over the right field."},
        {{"CheckBox3"}, "BackGround: the stage picture shows behind the fields (off: plain fields)."},
        {{"GroupBox2"}, "ExtraOption: each is unlocked by finishing the 1P story with one digger."},
        {{"Label4", "UpDown3", "StaticText3"}, "Rate: how strong attacks are, from x0.0 (none) to x2.0. Unlocked by Ramy."},
        {{"Label3", "ScrollBar1", "StaticText4"},
         "DeepLevel, left player: the depth to start at (0 to 18; the goal is 26). Deeper starts make the "
         "match shorter. Unlocked by Boma."},
        {{"ScrollBar2", "StaticText5"}, "DeepLevel, right player: the depth to start at (0 to 18). Unlocked by Boma."},
        {{"CheckBox9"},
         "GoalLine: at depth 26, win by emptying the six rows above the goal line (off: by reaching the "
         "bottom row). Unlocked by Mimi."},
        {{"CheckBox8"}, "HI-Speed: the diggers walk twice as fast. Unlocked by Lezy."},
        {{"CheckBox5"},
         "Command: the diggers' commands pay out (off: only the third command still fills the gauge). "
         "Unlocked by Gen."},
        {{"CheckBox7"}, "AllJelly: every pipe is linked at once, joined or not. Unlocked by Phew."},
        {{"CheckBox4"}, "GaugeFull: the special gauge stays full after a special move. Unlocked by Acha."},
        {{"CheckBox6"}, "Gravity: pieces also fall while the digger walks (off: only while it rests). Unlocked by Goo."},
        {{"Button1"}, "Close the panel; the options are taken as they stand."},
    };
    // A name with no matching widget is skipped.
    for (const auto& t : tips)
        for (const char* name : t.names)
            if (QWidget* w = findChild<QWidget*>(name)) w->setToolTip(t.tip);
}

void RulePanel::SyncFromWorld() {
    const PanelState& p = PanelOf(world_);
    // Raised for the whole copy, so every setValue, setChecked and scroll bar change below leaves
    // the world untouched.
    syncing_ = true;
    const int updowns[3] = {p.UpDown1, p.UpDown2, p.UpDown3};
    const bool updowns_on[3] = {p.UpDown1Enabled, p.UpDown2Enabled, p.UpDown3Enabled};
    for (int i = 0; i < 3; ++i) {
        // setValue clamps, so a value outside the pair's range shows at the nearer end.
        updown_[i]->setValue(updowns[i]);
        updown_[i]->setEnabled(updowns_on[i]);
    }
    bar_[0]->setValue(p.ScrollBar1);
    bar_[0]->setEnabled(p.ScrollBar1Enabled);
    bar_[1]->setValue(p.ScrollBar2);
    bar_[1]->setEnabled(p.ScrollBar2Enabled);
    const bool checks[9] = {p.CheckBox1, p.CheckBox2, p.CheckBox3, p.CheckBox4, p.CheckBox5,
                            p.CheckBox6, p.CheckBox7, p.CheckBox8, p.CheckBox9};
    // MouseControl and BackGround are never locked.
    const bool checks_on[9] = {true, true, true, p.CheckBox4Enabled, p.CheckBox5Enabled,
                               p.CheckBox6Enabled, p.CheckBox7Enabled, p.CheckBox8Enabled, p.CheckBox9Enabled};
    for (int i = 0; i < 9; ++i) {
        check_[i]->setChecked(checks[i]);
        check_[i]->setEnabled(checks_on[i]);
    }
    // Each caption comes from a character buffer read as Latin-1 up to its first zero byte.
    const char* texts[5] = {p.StaticText1.data(), p.StaticText2.data(), p.StaticText3.data(), p.StaticText4.data(),
                             p.StaticText5.data()};
    for (int i = 0; i < 5; ++i) {
        const QString t = QString::fromLatin1(texts[i]);
        // Set only when the text differs, so a sync that changes nothing leaves the labels alone.
        if (caption_[i]->text() != t) caption_[i]->setText(t);
    }
    // Lowered before visibility changes, which involve no control values.
    syncing_ = false;
    setVisible(p.Visible);
    // A panel that is shown is raised over its siblings.
    if (p.Visible) raise();
}

}  // namespace quarvel::app
