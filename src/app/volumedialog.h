// "Option > Volume...": how loud the effects and the music play, 0..100 % each, heard while the
// sliders move. The switches "SE ON" and "BGM ON" stay as they are; this is only how loud.
#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <string>

class QLabel;
class QSlider;

namespace quarvel::app {

class VolumeDialog : public QDialog {
public:
    // What the dialog needs of the game: where the volume goes, how to let the player hear an
    // effect, and how to play a piece of music to hear (while the game's own music is stopped).
    struct Output {
        std::function<void(int effects, int music)> set_volume;
        std::function<void()> play_effect;
        // True when a track started; the dialog stops it again when it closes.
        std::function<bool()> start_music;
        std::function<void()> stop_music;
    };
    VolumeDialog(QWidget* parent, int effects, int music, Output out);
    ~VolumeDialog() override;

    int Effects() const;
    int Music() const;
    QSlider* EffectsSlider() const { return effects_; }
    QSlider* MusicSlider() const { return music_; }

private:
    void Changed(bool effects_moved);
    void StopMusic();

    Output out_;
    QSlider* effects_ = nullptr;
    QSlider* music_ = nullptr;
    QLabel* effects_value_ = nullptr;
    QLabel* music_value_ = nullptr;
    QElapsedTimer last_effect_;  // effects are heard at most a few times a second while dragging
    bool music_playing_ = false;
};

}  // namespace quarvel::app
