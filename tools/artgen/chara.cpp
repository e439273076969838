// Rendering the characters' sheets from their pose tables (see chara.h).
#include "chara.h"

namespace chara {

void RenderCell(Image& sheet, int n, FigureFn fig, const Pose& p, bool flipCell) {
    Canvas c(36, 36);
    c.flip = flipCell != p.mirror;
    fig(c, p);
    OutlineAll(c);
    KeepOffEdges(c);
    Blit(sheet, 36 * (n % 8), 36 * (n / 8), c);
}

void RenderCustom(Image& sheet, int n, const std::function<void(Canvas&)>& draw, bool outline) {
    Canvas c(36, 36);
    draw(c);
    if (outline) OutlineAll(c);
    KeepOffEdges(c);
    Blit(sheet, 36 * (n % 8), 36 * (n / 8), c);
}

std::vector<CellPose> CommonActionPoses() {
    std::vector<CellPose> t;
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Falling: arms up, legs dangling.
    p = {}; p.dy = -1; p.armF = 160; p.armB = -165; p.legF = 15; p.legB = -10; p.eye = Eye::Wide; p.mouth = Mouth::Open; p.phase = 1;
    add(3, p);
    p.dy = 0; p.armF = 140; p.armB = -150; p.legF = -5; p.legB = 15; p.phase = 3;
    add(11, p);
    // Climbing up through a pipe: seen from behind, arms reaching up in turn.
    p = {}; p.view = 1; p.armF = 170; p.armB = -120; p.legF = 25; p.legB = -15; p.mouth = Mouth::None; p.phase = 0;
    add(4, p);
    p.armF = 120; p.armB = -170; p.legF = -15; p.legB = 25; p.dy = -1; p.phase = 2;
    add(12, p);
    // Digging down: facing us, head down, arms shovelling.
    p = {}; p.view = 2; p.armF = 35; p.armB = -75; p.legF = 15; p.legB = -15; p.look = 3; p.mouth = Mouth::Open; p.fx = FxDust; p.phase = 1;
    add(5, p);
    p.armF = 75; p.armB = -35; p.squash = 0.8f; p.fx = FxDust; p.extra = 0; p.phase = 3;
    p.fx = 0;
    add(13, p);
    // Walking left, two strides (mirrored for walking right).
    p = {}; p.armF = -35; p.armB = 40; p.legF = 35; p.legB = -30; p.dy = 0; p.tilt = 1; p.phase = 0;
    add(6, p);
    p.armF = 40; p.armB = -35; p.legF = -25; p.legB = 30; p.dy = -1; p.phase = 2;
    add(14, p);
    Pose r = t[t.size() - 2].pose; r.mirror = true;
    add(7, r);
    r = t[t.size() - 2].pose; r.mirror = true;
    add(15, r);
    // Pause: the shock (43, also hanging from mimi's flyer), the knees giving way, sinking,
    // and sitting dazed.
    p = {}; p.armF = 165; p.armB = -170; p.legF = 10; p.legB = -5; p.eye = Eye::Wide; p.mouth = Mouth::Open; p.fx = FxShock; p.dy = -1;
    add(43, p);
    p = {}; p.armF = 60; p.armB = -50; p.squash = 1.2f; p.eye = Eye::Sad; p.mouth = Mouth::Wavy; p.fx = FxSweat; p.tilt = 1;
    add(42, p);
    p = {}; p.armF = 150; p.armB = -150; p.legF = 20; p.legB = -20; p.eye = Eye::Wide; p.mouth = Mouth::Shout; p.fx = FxSweat; p.phase = 1;
    add(41, p);
    p = {}; p.squash = 2.2f; p.armF = 20; p.armB = -20; p.legF = 80; p.legB = 70; p.dy = 2; p.eye = Eye::Dizzy; p.mouth = Mouth::Wavy; p.fx = FxStars;
    add(40, p);
    // Stunned: jolted by lightning.
    p = {}; p.armF = 120; p.armB = -110; p.legF = 30; p.legB = -30; p.eye = Eye::Dizzy; p.mouth = Mouth::Shout; p.fx = FxBolt | FxSpark; p.phase = 2;
    add(44, p);
    // Confused with reversed controls: a wobble.
    p = {}; p.rot = -8; p.armF = 70; p.armB = -60; p.eye = Eye::Dizzy; p.mouth = Mouth::Wavy; p.fx = FxQuestion; p.phase = 1;
    add(45, p);
    p = {}; p.armF = 50; p.armB = -50; p.eye = Eye::Dizzy; p.mouth = Mouth::Wavy; p.fx = FxQuestion | FxSweat; p.phase = 2;
    add(46, p);
    p = {}; p.rot = 8; p.armF = 60; p.armB = -70; p.eye = Eye::Dizzy; p.mouth = Mouth::Wavy; p.fx = FxQuestion; p.phase = 3;
    add(47, p);
    return t;
}

void RenderTable(Image& sheet, FigureFn fig, const std::vector<CellPose>& table) {
    std::vector<int> last(48, -1);
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].cell >= 0 && table[i].cell < 48) last[table[i].cell] = int(i);
    for (int n = 0; n < 48; ++n)
        if (last[n] >= 0) RenderCell(sheet, n, fig, table[last[n]].pose);
}

const CharaInfo& Info(int c) {
    static const CharaInfo* const all[8] = {&kPhewInfo, &kRamyInfo, &kLezyInfo, &kAchaInfo,
                                            &kMimiInfo, &kGooInfo,  &kBomaInfo, &kGenInfo};
    return *all[c & 7];
}

}  // namespace chara
