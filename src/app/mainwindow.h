// Form1: the game's one window. It hosts the core: it presents the back buffer, runs the 50 ms
// timer, feeds keys and mouse into the pads and mirrors the menu.
#pragma once
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "world.h"

class QAction;

namespace quarvel::app {

class AboutDialog;
class ReplayHost;
class RulePanel;
class ScreenWidget;

class MainWindow : public QMainWindow, public WindowHost {
public:
    MainWindow(World& world, AudioHost& audio, const std::string& exe_dir, uint64_t seed);
    ~MainWindow() override;

    // WindowHost
    bool IsActive() const override;
    bool IsMaximized() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void CursorPos(int& x, int& y) const override;
    void Present(const Picture& back, int dx, int dy) override;
    void SetTimerInterval(int ms) override;
    void SetClientWidth(int w) override;
    void SetClientHeight(int h) override;
    void CloseMainWindow() override;
    void SyncWidgets() override;

    QAction* Action(const QString& caption) const;
    const QImage& LastFrame() const { return frame_; }
    void Tick();  // one firing of Timer1
    ReplayHost& Replays() { return *replays_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ScreenWidget;
    void BuildMenu();
    void ApplyClientSize();
    int ChromeHeight() const;

    World& world_;
    AudioHost& audio_;
    ScreenWidget* screen_ = nullptr;
    RulePanel* panel_ = nullptr;
    std::unique_ptr<AboutDialog> about_;
    std::unique_ptr<ReplayHost> replays_;  // recording every match, and watching replays
    QTimer timer_;
    QImage frame_;
    int dx_ = 0, dy_ = 0;
    int client_w_ = 640, client_h_ = 448;  // the chosen client size
    int seen_w_ = 640, seen_h_ = 448;      // the client size last reported to the game
    bool closing_ = false;
    std::map<QString, QAction*> actions_;
};

}  // namespace quarvel::app
