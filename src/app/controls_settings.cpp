#include "controls_settings.h"

#include <QSettings>

namespace quarvel::app {

namespace {

QSettings Store() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "quarvel2", "quarvel2"); }

QString KeyEntry(int player, int role) {
    return QString("controls/%1_%2").arg(player == 0 ? "left" : "right", QString(RoleName(role)).toLower());
}
QString PadEntry(int player) { return player == 0 ? "controls/left_pad" : "controls/right_pad"; }

bool IsGuid(const QString& s) {
    if (s.size() != 32) return false;
    for (QChar c : s)
        if (!c.isDigit() && !(c >= 'a' && c <= 'f')) return false;
    return true;
}

}  // namespace

ControlsSettings LoadControlsSettings() {
    ControlsSettings out;
    QSettings s = Store();
    KeyMap keys = KeyMap::Defaults();
    bool present = false;
    for (int p = 0; p < 2; ++p)
        for (int r = 0; r < RoleCount; ++r) {
            const QVariant v = s.value(KeyEntry(p, r));
            if (!v.isValid()) continue;
            present = true;
            keys.keys[size_t(p)][size_t(r)] = KeyFromName(v.toString());
        }
    // One bad or doubled key would leave a player without a direction: the whole map falls back.
    if (present && keys.Valid()) out.keys = keys;
    for (int p = 0; p < 2; ++p) {
        const QString guid = s.value(PadEntry(p)).toString();
        if (IsGuid(guid)) out.pad_guids[size_t(p)] = guid.toStdString();
    }
    const QString full = s.value("screen/fullscreen").toString();
    out.fullscreen = full == "true" || full == "1";
    return out;
}

void SaveControlsSettings(const ControlsSettings& c) {
    QSettings s = Store();
    for (int p = 0; p < 2; ++p) {
        for (int r = 0; r < RoleCount; ++r) s.setValue(KeyEntry(p, r), KeyName(c.keys.keys[size_t(p)][size_t(r)]));
        s.setValue(PadEntry(p), QString::fromStdString(c.pad_guids[size_t(p)]));
    }
    s.setValue("screen/fullscreen", c.fullscreen);
    s.sync();
}

}  // namespace quarvel::app
