/*
 * Shows two 0..100 sliders for effects and music volume and sends every move straight to the game
 * through the Output callbacks. Moving the effects slider plays a sample effect at most once per
 * kEffectEveryMs, plus once more on release. Moving the music slider starts a preview track, which
 * StopMusic ends when the dialog finishes or is destroyed. Effects and Music give the caller the
 * sliders' final values.
 */
#include "volumedialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace quarvel::app {

namespace {

// With moves at 0, 60, 120 and 200 ms, effects play only at 0 and 200 ms, because the timer
// restarts each time one plays.
constexpr qint64 kEffectEveryMs = 150;

QSlider* MakeSlider(QWidget* parent, const char* name, int value) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setSingleStep(5);
    s->setPageStep(10);
    // Values outside 0..100 are clamped here so the slider and its label agree from the start.
    s->setValue(value < 0 ? 0 : value > 100 ? 100 : value);
    s->setMinimumWidth(220);
    return s;
}

}  // namespace

VolumeDialog::VolumeDialog(QWidget* parent, int effects, int music, Output out) : QDialog(parent), out_(std::move(out)) {
    setObjectName("VolumeDialog");
    setWindowTitle("Volume");
    auto* grid = new QGridLayout;
    effects_ = MakeSlider(this, "EffectsVolume", effects);
    music_ = MakeSlider(this, "MusicVolume", music);
    effects_value_ = new QLabel(this);
    music_value_ = new QLabel(this);
    for (QLabel* l : {effects_value_, music_value_}) {
        // Sized for the widest text so the label keeps its width and the slider does not shift as
        // the value changes.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("100 %"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    grid->addWidget(new QLabel("Effects", this), 0, 0);
    grid->addWidget(effects_, 0, 1);
    grid->addWidget(effects_value_, 0, 2);
    grid->addWidget(new QLabel("Music", this), 1, 0);
    grid->addWidget(music_, 1, 1);
    grid->addWidget(music_value_, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* note = new QLabel("\"SE ON\" and \"BGM ON\" in Option > Sound still switch them off.", this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(effects_, &QSlider::valueChanged, this, [this] { Changed(true); });
    connect(music_, &QSlider::valueChanged, this, [this] { Changed(false); });
    // Letting go of the effects slider plays the effect once more at the level it ends at.
    connect(effects_, &QSlider::sliderReleased, this, [this] {
        if (out_.play_effect) out_.play_effect();
        last_effect_.restart();
    });
    connect(this, &QDialog::finished, this, [this] { StopMusic(); });
    effects_value_->setText(QString("%1 %").arg(effects_->value()));
    music_value_->setText(QString("%1 %").arg(music_->value()));
}

VolumeDialog::~VolumeDialog() { StopMusic(); }

int VolumeDialog::Effects() const { return effects_->value(); }
int VolumeDialog::Music() const { return music_->value(); }

void VolumeDialog::Changed(bool effects_moved) {
    effects_value_->setText(QString("%1 %").arg(effects_->value()));
    music_value_->setText(QString("%1 %").arg(music_->value()));
    // Both volumes are sent on every move, whichever slider moved.
    if (out_.set_volume) out_.set_volume(effects_->value(), music_->value());
    if (effects_moved) {
        // Heard while dragging, but not as a buzz: one effect now and then.
        if (out_.play_effect && (!last_effect_.isValid() || last_effect_.elapsed() >= kEffectEveryMs)) {
            out_.play_effect();
            last_effect_.restart();
        }
    } else if (!music_playing_ && out_.start_music) {
        // Stays false when no track could start, so a later music move tries again; once true, no
        // further track is started until StopMusic.
        music_playing_ = out_.start_music();
    }
}

void VolumeDialog::StopMusic() {
    // Guarded so stop_music runs only once, even though both the finished signal and the
    // destructor call this.
    if (!music_playing_) return;
    music_playing_ = false;
    if (out_.stop_music) out_.stop_music();
}

}  // namespace quarvel::app
