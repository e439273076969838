// "Option > Controls...": both players' five keys and their pad. A key is set by clicking its
// button and pressing the new key; the dialog's choices take effect on "OK".
#pragma once
#include <QDialog>
#include <QPushButton>
#include <array>
#include <vector>

#include "gamepad.h"
#include "keymap.h"

class QComboBox;
class QLabel;

namespace quarvel::app {

class ControlsDialog;

// A key's button: a click makes it wait for the next key press.
class KeyButton : public QPushButton {
public:
    KeyButton(ControlsDialog* dialog, int player, int role);
    bool Waiting() const { return waiting_; }
    void Wait();
    void StopWaiting();

protected:
    bool event(QEvent* e) override;

private:
    ControlsDialog* dialog_;
    int player_, role_;
    bool waiting_ = false;
};

class ControlsDialog : public QDialog {
public:
    // mouse: the rule panel's MouseControl boxes (left, right), shown for reference.
    ControlsDialog(QWidget* parent, const KeyMap& keys, const std::vector<PadInfo>& pads, std::array<bool, 2> mouse);

    const KeyMap& Keys() const { return keys_; }
    // The pad chosen for each side (-1: none).
    std::array<int32_t, 2> PadChoice() const;
    KeyButton* Button(int player, int role) const { return buttons_[size_t(player)][size_t(role)]; }
    QComboBox* PadBox(int player) const { return pad_box_[size_t(player)]; }
    QString Message() const;

    // The key pressed for a waiting button; refused keys leave the map as it was and say why.
    void TakeKey(int player, int role, int qt_key);
    void RestoreDefaults();

private:
    void ShowKeys();

    KeyMap keys_;
    std::array<std::array<KeyButton*, RoleCount>, 2> buttons_{};
    std::array<QComboBox*, 2> pad_box_{};
    QLabel* message_ = nullptr;
};

}  // namespace quarvel::app
