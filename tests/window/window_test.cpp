// The main window: caption, menu, client size, window sizes, key preview and presenting.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "aboutdialog.h"
#include "mainwindow.h"
#include "shell/frame.h"
#include "../common/pictures.h"
#include "world.h"

namespace quarvel::app {
namespace {

struct Window {
    std::unique_ptr<World> world = std::make_unique<World>();
    NullAudioHost audio;
    std::unique_ptr<MainWindow> window;
    Window() {
        window = std::make_unique<MainWindow>(*world, audio, "/nonexistent-quarvel-dir/", 3);
        window->show();
        QApplication::processEvents();
    }
    QStringList Checked(const QStringList& captions) const {
        QStringList out;
        for (const auto& c : captions)
            if (window->Action(c) && window->Action(c)->isChecked()) out << c;
        return out;
    }
};

TEST(MainWindow, OpensWithItsCaptionMenuAndClientSize) {
    Window w;
    EXPECT_EQ(w.window->windowTitle(), "Quarvel2");
    EXPECT_EQ(w.window->ClientWidth(), 640);
    EXPECT_EQ(w.window->ClientHeight(), 448);
    QStringList top;
    for (QAction* a : w.window->menuBar()->actions()) top << a->text();
    EXPECT_EQ(top, (QStringList{"Game", "Option", "Help"}));
    for (const char* caption : {"Title", "1P Mode", "VS Mode", "Plactice", "Record", "Exit", "Rule", "Screen", "Small",
                                "Normal", "Large", "Sound", "SE ON", "BGM ON", "About Quarvel2..."})
        EXPECT_NE(w.window->Action(caption), nullptr) << caption;
    EXPECT_EQ(w.Checked({"Small", "Normal", "Large", "SE ON", "BGM ON"}), (QStringList{"Normal", "SE ON", "BGM ON"}));
    // Separators stand where the menu has them: Game has three, Option one.
    int separators = 0;
    for (QAction* a : w.window->menuBar()->actions()[0]->menu()->actions()) separators += a->isSeparator();
    EXPECT_EQ(separators, 3);
}

TEST(MainWindow, LargeMakesTheClientThreeTimesWithOnlyLargeChecked) {
    Window w;
    w.window->Action("Large")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.window->ClientWidth(), 960);
    EXPECT_EQ(w.window->ClientHeight(), 672);
    EXPECT_EQ(w.Checked({"Small", "Normal", "Large"}), QStringList{"Large"});
    w.window->Action("Small")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.window->ClientWidth(), 320);
    EXPECT_EQ(w.window->ClientHeight(), 224);
    EXPECT_EQ(w.Checked({"Small", "Normal", "Large"}), QStringList{"Small"});
}

TEST(MainWindow, KeysReachThePadsEvenThroughAChildWidget) {
    Window w;
    QWidget* child = w.window->centralWidget();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier);
    QApplication::sendEvent(child, &down);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(child, &shift);
    EXPECT_EQ(w.window->Latch().pad[0], 1);
    EXPECT_EQ(w.window->Latch().pad[1], 16);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier);
    QApplication::sendEvent(child, &up);
    EXPECT_EQ(w.window->Latch().pad[0], 0);
}

TEST(MainWindow, TickPresentsTheBackBuffer) {
    Window w;
    w.window->View().imgall.Resize(320, 224, 0x00AA5500);
    w.world->shell.Scene = 20;  // a scene with no entry: nothing draws over the picture
    w.window->Tick();
    ASSERT_FALSE(w.window->LastFrame().isNull());
    EXPECT_EQ(w.window->LastFrame().pixel(10, 10) & 0xFFFFFFu, 0xAA5500u);
}

// The scratch images get their room for the canvas after the first frame, not before it and not
// in a tick (see PrepareCanvas).
TEST(MainWindow, ScratchImagesAreMadeReadyJustAfterTheFirstFrame) {
    Window w;
    w.world->shell.Scene = 20;  // a scene with no entry: no set-up fills them
    EXPECT_EQ(w.window->View().imgbox[0].px.capacity(), 0u);
    w.window->Tick();
    EXPECT_EQ(w.window->View().imgbox[0].px.capacity(), 0u);
    QApplication::processEvents();
    for (const Picture& box : w.window->View().imgbox) {
        EXPECT_EQ(box, Picture());
        EXPECT_GE(box.px.capacity(), size_t(320 * 224));
    }
}

// Every stage and character sheet is decoded in the idle gaps between frames, one a gap, so no
// set-up decodes one within its tick and the resident size does not grow with them later.
TEST(MainWindow, StagesAndCharacterSheetsAreDecodedBetweenFrames) {
    Window w;
    w.world->shell.Scene = 20;  // a scene with no entry: only the idle gaps decode
    for (int i = 0; i < 40; ++i) {
        w.window->Tick();
        QApplication::processEvents();
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(PictureDecoded(Pic(int(Pic::imgstg0) + i))) << "stage " << i;
        EXPECT_TRUE(PictureDecoded(Pic(int(Pic::imgkez0) + i))) << "sheet " << i;
    }
}

TEST(MainWindow, AboutBoxDisablesTheMenuUntilClosed) {
    Window w;
    w.window->Action("About Quarvel2...")->trigger();
    EXPECT_TRUE(w.world->shell.AboutVisible);
    EXPECT_FALSE(w.window->menuBar()->isEnabled());
    AboutClose(*w.world);
    w.window->Carry();
    EXPECT_TRUE(w.window->menuBar()->isEnabled());
}


TEST(MainWindow, ShrinkingKeepsTheMarkWhileTheWindowSystemCatchesUp) {
    // A real window manager reports a shrink late and in steps (width first, height later);
    // those reports must not clear the mark the menu has just set.
    for (const char* from : {"Normal", "Large"}) {
        const char* to = std::string(from) == "Normal" ? "Small" : "Normal";
        Window w;
        w.window->Action(from)->trigger();
        QApplication::processEvents();
        const int chrome = w.window->height() - w.window->ClientHeight();
        const int old_h = w.window->ClientHeight();
        w.window->Action(to)->trigger();
        w.window->resize(w.window->ClientWidth(), old_h + chrome);  // the late half-way report
        QApplication::processEvents();
        EXPECT_EQ(w.Checked({"Small", "Normal", "Large"}), QStringList{to}) << from << " to " << to;
    }
}

TEST(MainWindow, GrowingKeepsTheWindowOnItsScreen) {
    Window w;
    const QRect avail = w.window->screen()->availableGeometry();
    w.window->Action("Small")->trigger();
    QApplication::processEvents();
    w.window->move(avail.right() - 330, avail.bottom() - 240);  // Small fits there, Normal would not
    QApplication::processEvents();
    w.window->Action("Normal")->trigger();
    QApplication::processEvents();
    const QRect frame = w.window->frameGeometry();
    EXPECT_TRUE(avail.contains(frame)) << frame.x() << "," << frame.y() << " in " << avail.width() << "x" << avail.height();
    w.window->Action("Large")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(avail.contains(w.window->frameGeometry().topLeft()));
}

TEST(MainWindow, AboutBoxBelongsToTheWindowWithoutMinimizeOrMaximize) {
    Window w;
    w.window->Action("About Quarvel2...")->trigger();
    AboutDialog* about = w.window->findChild<AboutDialog*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->parentWidget(), w.window.get());
    EXPECT_TRUE(about->isWindow());
    EXPECT_FALSE(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(about->findChild<QLabel*>("Label2")->text(), "Pipe Digger Battle");  // as the title screen
}

TEST(MainWindow, SettingsAreAppliedAndReadBack) {
    Window w;
    PlayerSettings s;
    s.screen = PlayerSettings::Screen::Large;
    s.se_on = false;
    s.bgm_on = false;
    w.window->ApplySettings(s);
    QApplication::processEvents();
    EXPECT_EQ(w.window->ClientWidth(), 960);
    EXPECT_EQ(w.Checked({"Small", "Normal", "Large", "SE ON", "BGM ON"}), QStringList{"Large"});
    const PlayerSettings back = w.window->CurrentSettings();
    EXPECT_EQ(back.screen, PlayerSettings::Screen::Large);
    EXPECT_FALSE(back.maximized);
    EXPECT_FALSE(back.se_on);
    EXPECT_FALSE(back.bgm_on);
}

TEST(MainWindow, AMissingCanvasIsShownInAMessageBoxThenTheRunEndsWithOne) {
    Window w;  // its data folder does not exist
    // What a failed canvas load asks for (scenes run only while the application is active,
    // which a bare X server may not make it).
    w.window->View().CanvasMissing = true;
    w.window->Tick();
    auto* box = w.window->findChild<QMessageBox*>("FatalError");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains("/nonexistent-quarvel-dir/kez2grf/image.bmp")) << box->text().toStdString();
    QTimer::singleShot(0, box, [box] { box->accept(); });
    EXPECT_EQ(QApplication::exec(), 1);
}

}  // namespace
}  // namespace quarvel::app

int main(int argc, char** argv) {
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb under Xvfb tests a real X window).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Player settings (key map, full screen) of this run only, never the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
