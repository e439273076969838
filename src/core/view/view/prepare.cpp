// Scene preparation: every set-up gives its scratch images a fresh canvas, then copies, mirrors
// and combines pieces of the sheets into them and derives the masks that sprite drawing needs.
// Each works from the record the set-up left in the world, so a view can prepare again what it
// did not see.
#include "view/prepare.h"

#include <algorithm>
#include <vector>

#include "matchview/digits.h"
#include "shell/setups.h"
#include "view/canvas.h"
#include "view/front_draw.h"
#include "world.h"

namespace quarvel {

using namespace front;

namespace {

constexpr int kPortraitW = 128, kPortraitH = 112;

// Portrait c of imgbustup, plain, at (dx, dy) of dst.
void CopyPortrait(Picture& dst, int dx, int dy, int c) {
    if (!ValidChara(c)) return;
    CopyRect(dst, dx, dy, kPortraitW, kPortraitH, Pc(Pic::imgbustup), 0, kPortraitH * c);
}

// Portrait c flipped left to right, at (dx, dy) of dst.
void MirrorPortrait(Picture& dst, int dx, int dy, int c) {
    if (!ValidChara(c)) return;
    MirrorColumns(dst, dx, dy, Pc(Pic::imgbustup), 0, kPortraitH * c, kPortraitW, kPortraitH);
}

// The two opponents side by side, the right one facing left: (0,0) and (128,0) of dst.
void PortraitPair(const SetUpRecord& r, Picture& dst) {
    CopyPortrait(dst, 0, 0, r.chara[0]);
    MirrorPortrait(dst, kPortraitW, 0, r.chara[1]);
}

// Draws the n lowest digits of `value` at (x0, y) from the small digit sheet imgnum0 (mask at
// (8d, 0), colour at (8d, 8)), most significant digit first.
void SmallNumber(Picture& dst, int32_t value, int n, int x0, int y) {
    const Picture& num = Pc(Pic::imgnum0);
    const auto digits = DigitsOf(value);
    DigitRun run{false};
    for (int i = 0; i < n; ++i) {
        const int digit = digits[size_t(n - i)];
        if (!run.Show(digit, i, n)) continue;
        // A negative digit has no glyph; it shows as 0.
        const int g = digit < 0 ? 0 : digit;
        AndRect(dst, x0 + 8 * i, y, 8, 8, num, 8 * g, 0);
        OrRect(dst, x0 + 8 * i, y, 8, 8, num, 8 * g, 8);
    }
}

}  // namespace

void PrepareTitle(Pictures& s, const World& w) {
    LoadCanvas(s, w, 0);
    Picture& mask = Box(s, 0);
    // The title logo band.
    BuildMask(mask, 0, 0, 320, 96, Pc(Pic::imgopening), 0, 336);
    // The opening's circular window: black all round, a white disc 111 pixels across.
    FillBlack(mask, 160, 112, 160, 112);
    FillEllipse(mask, 184, 112, 295, 223, kWhite);
    s.OpeningWindowPainted = false;
}

void PrepareModeSelect(Pictures& s, const World& w) {
    LoadCanvas(s, w, 0);
    BuildMask(Box(s, 0), 0, 0, 256, 120, Pc(Pic::imgmosel), 0, 0);
}

void PreparePortraits(Pictures& s, const World& w) {
    // The portraits, their masks and their mirror images fill the 256x224 at the top left of
    // every image (when the portrait sheet holds all eight), so the canvas goes only around it.
    const Picture& bust = Pc(Pic::imgbustup);
    const bool whole = bust.w >= kPortraitW && bust.h >= 8 * kPortraitH;
    LoadCanvasesAround(s, w, {2, 3, 4, 5, 6, 7, 8, 9}, whole ? 2 * kPortraitW : 0, whole ? 2 * kPortraitH : 0);
    // Four portraits to an image, in a 2x2 grid.
    for (int c = 0; c < 8; ++c)
        CopyPortrait(Box(s, c < 4 ? 4 : 5), kPortraitW * (c % 2), kPortraitH * ((c % 4) / 2), c);
    BuildMask(Box(s, 2), 0, 0, 256, 224, Box(s, 4), 0, 0);
    BuildMask(Box(s, 3), 0, 0, 256, 224, Box(s, 5), 0, 0);
    // Each portrait flipped within its own cell.
    for (int x0 = 0; x0 < 256; x0 += kPortraitW) {
        MirrorColumns(Box(s, 6), x0, 0, Box(s, 2), x0, 0, kPortraitW, 224);
        MirrorColumns(Box(s, 7), x0, 0, Box(s, 3), x0, 0, kPortraitW, 224);
        MirrorColumns(Box(s, 8), x0, 0, Box(s, 4), x0, 0, kPortraitW, 224);
        MirrorColumns(Box(s, 9), x0, 0, Box(s, 5), x0, 0, kPortraitW, 224);
    }
}

void PrepareCharaSelect(Pictures& s, const World& w) {
    const Picture& sheet = Pc(Pic::imgchsel);
    LoadCanvasAround(s, w, 0, 224, 112);  // the mask below covers it
    LoadCanvasAround(s, w, 1, std::min(224, sheet.w), std::min(112, sheet.h));
    CopyRect(Box(s, 1), 0, 0, 224, 112, sheet, 0, 0);
    BuildMask(Box(s, 0), 0, 0, 224, 112, Box(s, 1), 0, 0);
}

void PrepareStageSelect(Pictures& s, const World& w) {
    LoadCanvases(s, w, {0, 1});
    BuildMask(Box(s, 0), 0, 0, 272, 72, Pc(Pic::imgstsel), 0, 0);
    BuildMask(Box(s, 1), 0, 0, 96, 192, Pc(Pic::imgname0), 0, 0);
}

void PrepareOpponentIntro(Pictures& s, const World& w, const SetUpRecord& r) {
    LoadCanvases(s, w, {1, 0});
    Picture& pic = Box(s, 1);
    PortraitPair(r, pic);
    BuildMask(Box(s, 0), 0, 0, 256, 112, pic, 0, 0);
    for (int i = 0; i < 2; ++i) {
        const int c = r.chara[size_t(i)];
        if (ValidChara(c)) CopyRect(pic, 96 * i, 112, 96, 24, Pc(Pic::imgname0), 0, 24 * c);
    }
    const Picture& vs = Pc(Pic::imgvsmod);
    CopyRect(pic, 0, 136, 96, 48, vs, 200, 24);   // versus mark
    CopyRect(pic, 96, 136, 120, 24, vs, 0, 0);    // round caption
    CopyRect(pic, 0, 184, 45, 8, vs, 200, 72);    // stage caption
    BuildMask(Box(s, 0), 0, 112, 240, 80, pic, 0, 112);
}

void PrepareStage(Pictures& s, const World& w, const SetUpRecord& r) {
    // Each image whose top left is written whole next gets the canvas only around that part.
    const int stage = r.stage;
    if (ValidChara(stage)) {
        const Picture& back = Pc(StageBackground(stage));
        LoadCanvasAround(s, w, 8, std::min(320, back.w), std::min(224, back.h));
        CopyRect(Box(s, 8), 0, 0, 320, 224, back, 0, 0);
    } else {
        LoadCanvas(s, w, 8);
    }
    s.WinGaugePainted = {0, 0};
    s.WinGaugePointPainted = 0;
    // The field pictures stay blank here; the match set-up paints them.
    LoadCanvases(s, w, {2, 3});
    const Picture& sheet = Pc(Pic::imggmoji);
    LoadCanvasAround(s, w, 0, 320, 224);  // the mask below covers it
    LoadCanvasAround(s, w, 1, std::min(320, sheet.w), std::min(224, sheet.h));
    Picture& letters = Box(s, 1);
    CopyRect(letters, 0, 0, 320, 224, sheet, 0, 0);
    BuildMask(Box(s, 0), 0, 0, 320, 224, letters, 0, 0);
    // The faces go in after the mask: the HUD copies them opaque.
    const int left = r.chara[0], right = r.chara[1];
    if (ValidChara(left)) CopyRect(letters, 56, 104, 17, 48, Pc(Pic::imgface), 17 * left, 0);
    if (ValidChara(right)) MirrorColumns(letters, 73, 104, Pc(Pic::imgface), 17 * right, 0, 17, 48);
}

void PrepareLeftChara(Pictures& s, const World& w, const SetUpRecord& r) {
    // The sheet is read (mirrored) before its mask covers it, so it keeps the canvas where the
    // character sheet does not reach; the mirrored image is covered whole.
    const int c = r.chara[0];
    const Picture* from = ValidChara(c) ? &Pc(CharaSheet(c)) : nullptr;
    LoadCanvasAround(s, w, 4, from ? std::min(288, from->w) : 0, from ? std::min(216, from->h) : 0);
    LoadCanvasAround(s, w, 5, 288, 216);
    Picture& sheet = Box(s, 4);
    Picture& flipped = Box(s, 5);
    if (from) CopyRect(sheet, 0, 0, 288, 216, *from, 0, 0);
    // Flip every cell in place so the left player faces right; the top-right 2x2 block holds
    // pictures that must not turn round.
    for (int k = 0; k < 8; ++k) MirrorColumns(flipped, 36 * k, 0, sheet, 36 * k, 0, 36, 216);
    CopyRect(flipped, 216, 0, 72, 72, sheet, 216, 0);
    BuildMask(sheet, 0, 0, 288, 216, flipped, 0, 0);
}

void PrepareRightChara(Pictures& s, const World& w, const SetUpRecord& r) {
    const int c = r.chara[1];
    const Picture* from = ValidChara(c) ? &Pc(CharaSheet(c)) : nullptr;
    LoadCanvasAround(s, w, 6, 288, 216);  // the mask below covers it
    LoadCanvasAround(s, w, 7, from ? std::min(288, from->w) : 0, from ? std::min(216, from->h) : 0);
    if (from) CopyRect(Box(s, 7), 0, 0, 288, 216, *from, 0, 0);
    BuildMask(Box(s, 6), 0, 0, 288, 216, Box(s, 7), 0, 0);
}

void ComposeMatchHud(Pictures& s, const SetUpRecord& r) {
    Picture& hud = s.imgbox[8];
    const Picture& mask = s.imgbox[0];
    const Picture& colour = s.imgbox[1];
    const Picture& num = GetPicture(Pic::imgnum0);
    const Picture& names = GetPicture(Pic::imgname1);
    auto letters = [&](int sx, int sy, int sw, int sh, int dx, int dy) {
        MaskedDraw(hud, dx, dy, sw, sh, mask, sx, sy, colour, sx, sy);
    };
    auto numbers = [&](int mx, int my, int cx, int cy, int sw, int dx, int dy) {
        MaskedDraw(hud, dx, dy, sw, 8, num, mx, my, num, cx, cy);
    };

    const int a = r.mode == ModeVs ? 1 : r.mode == ModePractice ? 2 : r.mode == ModeDemo ? 3 : 0;
    letters(208, 168 + 14 * a, 80, 14, 120, 10);  // mode label
    if (r.mode == Mode1P) {
        letters(198 + 10 * r.round, 154, 10, 14, 185, 10);  // round digit
        numbers(48, 16, 48, 24, 24, 124, 0);                 // high-score label
        // High-score entries keep the character in their lowest digit.
        SmallNumber(hud, r.high_score / 10, 6, 148, 0);
    }
    if (r.mode == ModeVs) {
        numbers(32, 32, 32, 40, 48, 128, 0);  // set label
        SmallNumber(hud, r.vs_sets + 1, 2, 176, 0);
    }
    letters(0, 64, 20, 38, 150, 33);  // win-gauge frame
    const int point = r.point;
    for (int p = 0; p <= 1; ++p) {
        letters(10 + 10 * point, 64, 10, 34, 141 + 28 * p, 35);  // empty win gauge
        const int ch = r.chara[size_t(p)] & 7;
        MaskedDraw(hud, 80 + 124 * p, 16, 36, 8, names, 36, 8 * ch, names, 0, 8 * ch);
        if (r.mode == Mode1P && r.player_kind[size_t(p)] == KindHuman) numbers(24 * p, 16, 24 * p, 24, 24, 8 + 232 * p, 0);
        if (r.mode == ModeVs) numbers(0, 32, 0, 40, 32, 8 + 256 * p, 0);
    }
}

void PrepareMatchResult(Pictures& s, const World& w, const SetUpRecord& r) {
    LoadCanvases(s, w, {0, 1, 2});
    Picture& pic = Box(s, 1);
    PortraitPair(r, pic);
    // The last match frame, with the wait strip the set-up has just drawn over it.
    CopyRect(Box(s, 2), 0, 0, 320, 224, All(s), 0, 0);
    BuildMask(Box(s, 0), 0, 0, 256, 112, pic, 0, 0);
    const Picture& vs = Pc(Pic::imgvsmod);
    CopyRect(pic, 0, 112, 192, 32, vs, 0, 24);     // winner caption
    CopyRect(pic, 192, 112, 24, 24, vs, 264, 0);   // text-box tiles
    BuildMask(Box(s, 0), 0, 112, 216, 32, pic, 0, 112);
}

void PrepareEnding(Pictures& s, const World& w) {
    LoadCanvas(s, w, 0);
    BuildMask(Box(s, 0), 0, 0, 256, 56, Pc(Pic::imgending), 0, 0);
}

void PrepareRanking(Pictures& s, const World& w, const SetUpRecord& r) {
    LoadCanvas(s, w, 2);
    if (ValidChara(r.featured)) CopyRect(Box(s, 2), 0, 0, 288, 216, Pc(CharaSheet(r.featured)), 0, 0);
}

int WarmPictures(const World& w, int budget) {
    // The sheets of every match (its set-up, the pre-match sequence and the match screen), then
    // the players' choices.
    Pic soon[16] = {Pic::imggmoji, Pic::imgface,  Pic::imgname1, Pic::imgnum0, Pic::imgbrock,
                    Pic::imghold,  Pic::imgfrash, Pic::imgnum3,  Pic::imghit,  Pic::imghosi,
                    Pic::imgff,    Pic::imgsmp,   Pic::imgfacewaku};
    size_t n = 13;
    if (ValidChara(w.match.Stage)) soon[n++] = StageBackground(w.match.Stage);
    for (uint8_t c : w.match.Chara)
        if (ValidChara(c)) soon[n++] = CharaSheet(c);
    int decoded = 0;
    for (size_t i = 0; i < n && decoded < budget; ++i) {
        if (PictureDecoded(soon[i])) continue;
        GetPicture(soon[i]);
        ++decoded;
    }
    return decoded;
}

void PrepareRecords(Pictures& s, const World& w) {
    LoadCanvas(s, w, 1);
    Picture& faces = Box(s, 1);
    const Picture& face = Pc(Pic::imgface);
    CopyRect(faces, 0, 0, 136, 48, face, 0, 0);
    for (int c = 0; c < 8; ++c) MirrorColumns(faces, 17 * c, 48, face, 17 * c, 0, 17, 48);
}

void Prepare(Pictures& s, const World& w, const SetUpRecord& r) {
    switch (r.kind) {
        case SetUp::Title: PrepareTitle(s, w); break;
        case SetUp::ModeSelect: PrepareModeSelect(s, w); break;
        case SetUp::CharaSelect:
            PreparePortraits(s, w);
            PrepareCharaSelect(s, w);
            break;
        case SetUp::StageSelect: PrepareStageSelect(s, w); break;
        case SetUp::OpponentIntro: PrepareOpponentIntro(s, w, r); break;
        case SetUp::Match:
            PrepareStage(s, w, r);
            PrepareLeftChara(s, w, r);
            PrepareRightChara(s, w, r);
            ComposeMatchHud(s, r);
            break;
        case SetUp::MatchResult: PrepareMatchResult(s, w, r); break;
        case SetUp::Ending: PrepareEnding(s, w); break;
        case SetUp::Ranking: PrepareRanking(s, w, r); break;
        case SetUp::Records: PrepareRecords(s, w); break;
        case SetUp::None: break;
    }
}

void SyncWinGauges(Pictures& s, const World& w) {
    const auto& want = w.shown.WinGauge;
    const int point = w.shown.WinGaugePoint;
    if (want == s.WinGaugePainted && point == s.WinGaugePointPainted) return;
    Picture& stage = s.imgbox[8];
    for (int p = 0; p < 2; ++p) {
        // The fuller gauge covers the emptier one: drawing it over is drawing it anew.
        const int height = want[size_t(p)];
        if (height > 0)
            MaskedDraw(stage, 141 + 28 * p, 35, 10, height, s.imgbox[0], 40 + 10 * point, 64, s.imgbox[1],
                       40 + 10 * point, 64);
    }
    s.WinGaugePainted = want;
    s.WinGaugePointPainted = uint8_t(point);
}

void SyncPictures(Pictures& s, const World& w) {
    const auto& want = w.shown.Boxes;
    // Gauges that cannot be reached by drawing over what the stage picture shows (a game put
    // back to before they were drawn): the stage picture is prepared again.
    const auto& gauge = w.shown.WinGauge;
    const bool painted_any = s.WinGaugePainted[0] > 0 || s.WinGaugePainted[1] > 0;
    if (painted_any && (w.shown.WinGaugePoint != s.WinGaugePointPainted || gauge[0] < s.WinGaugePainted[0] ||
                        gauge[1] < s.WinGaugePainted[1]))
        s.BoxesPrepared[8] = SetUpRecord{};
    if (want != s.BoxesPrepared) {
        // The oldest set-up a picture lacks, and every set-up the pictures hold from it on, in
        // the order they ran: each writes all its pictures, the later ones over the earlier.
        uint32_t oldest = UINT32_MAX;
        for (size_t b = 0; b < want.size(); ++b)
            if (want[b] != s.BoxesPrepared[b] && want[b].kind != SetUp::None) oldest = std::min(oldest, want[b].serial);
        std::vector<SetUpRecord> runs;
        for (const SetUpRecord& r : want)
            if (r.kind != SetUp::None && r.serial >= oldest &&
                std::none_of(runs.begin(), runs.end(), [&](const SetUpRecord& o) { return o.serial == r.serial; }))
                runs.push_back(r);
        std::sort(runs.begin(), runs.end(), [](const SetUpRecord& a, const SetUpRecord& b) { return a.serial < b.serial; });
        for (const SetUpRecord& r : runs) Prepare(s, w, r);
        s.BoxesPrepared = want;
    }
    SyncWinGauges(s, w);
}

}  // namespace quarvel
