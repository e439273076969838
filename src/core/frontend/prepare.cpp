// Scene preparation: every set-up gives its scratch images a fresh canvas, then copies, mirrors
// and combines pieces of the sheets into them and derives the masks that sprite drawing needs.
#include <algorithm>

#include "frontend/canvas.h"
#include "frontend/front_draw.h"
#include "scenes.h"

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
void PortraitPair(World& w, Picture& dst) {
    CopyPortrait(dst, 0, 0, w.match.Chara[0]);
    MirrorPortrait(dst, kPortraitW, 0, w.match.Chara[1]);
}

}  // namespace

void PrepareTitle(World& w) {
    LoadCanvas(w, 0);
    Picture& mask = Box(w, 0);
    // The title logo band.
    BuildMask(mask, 0, 0, 320, 96, Pc(Pic::imgopening), 0, 336);
    // The opening's circular window: black all round, a white disc 111 pixels across.
    FillBlack(mask, 160, 112, 160, 112);
    FillEllipse(mask, 184, 112, 295, 223, kWhite);
}

void PrepareModeSelect(World& w) {
    LoadCanvas(w, 0);
    BuildMask(Box(w, 0), 0, 0, 256, 120, Pc(Pic::imgmosel), 0, 0);
}

void PreparePortraits(World& w) {
    // The portraits, their masks and their mirror images fill the 256x224 at the top left of
    // every image (when the portrait sheet holds all eight), so the canvas goes only around it.
    const Picture& bust = Pc(Pic::imgbustup);
    const bool whole = bust.w >= kPortraitW && bust.h >= 8 * kPortraitH;
    LoadCanvasesAround(w, {2, 3, 4, 5, 6, 7, 8, 9}, whole ? 2 * kPortraitW : 0, whole ? 2 * kPortraitH : 0);
    // Four portraits to an image, in a 2x2 grid.
    for (int c = 0; c < 8; ++c)
        CopyPortrait(Box(w, c < 4 ? 4 : 5), kPortraitW * (c % 2), kPortraitH * ((c % 4) / 2), c);
    BuildMask(Box(w, 2), 0, 0, 256, 224, Box(w, 4), 0, 0);
    BuildMask(Box(w, 3), 0, 0, 256, 224, Box(w, 5), 0, 0);
    // Each portrait flipped within its own cell.
    for (int x0 = 0; x0 < 256; x0 += kPortraitW) {
        MirrorColumns(Box(w, 6), x0, 0, Box(w, 2), x0, 0, kPortraitW, 224);
        MirrorColumns(Box(w, 7), x0, 0, Box(w, 3), x0, 0, kPortraitW, 224);
        MirrorColumns(Box(w, 8), x0, 0, Box(w, 4), x0, 0, kPortraitW, 224);
        MirrorColumns(Box(w, 9), x0, 0, Box(w, 5), x0, 0, kPortraitW, 224);
    }
}

void PrepareCharaSelect(World& w) {
    const Picture& sheet = Pc(Pic::imgchsel);
    LoadCanvasAround(w, 0, 224, 112);  // the mask below covers it
    LoadCanvasAround(w, 1, std::min(224, sheet.w), std::min(112, sheet.h));
    CopyRect(Box(w, 1), 0, 0, 224, 112, sheet, 0, 0);
    BuildMask(Box(w, 0), 0, 0, 224, 112, Box(w, 1), 0, 0);
}

void PrepareStageSelect(World& w) {
    LoadCanvases(w, {0, 1});
    BuildMask(Box(w, 0), 0, 0, 272, 72, Pc(Pic::imgstsel), 0, 0);
    BuildMask(Box(w, 1), 0, 0, 96, 192, Pc(Pic::imgname0), 0, 0);
}

void PrepareOpponentIntro(World& w) {
    LoadCanvases(w, {1, 0});
    Picture& pic = Box(w, 1);
    PortraitPair(w, pic);
    BuildMask(Box(w, 0), 0, 0, 256, 112, pic, 0, 0);
    for (int i = 0; i < 2; ++i) {
        const int c = w.match.Chara[size_t(i)];
        if (ValidChara(c)) CopyRect(pic, 96 * i, 112, 96, 24, Pc(Pic::imgname0), 0, 24 * c);
    }
    const Picture& vs = Pc(Pic::imgvsmod);
    CopyRect(pic, 0, 136, 96, 48, vs, 200, 24);   // versus mark
    CopyRect(pic, 96, 136, 120, 24, vs, 0, 0);    // round caption
    CopyRect(pic, 0, 184, 45, 8, vs, 200, 72);    // stage caption
    BuildMask(Box(w, 0), 0, 112, 240, 80, pic, 0, 112);
}

void PrepareStage(World& w) {
    // Each image whose top left is written whole next gets the canvas only around that part.
    const int stage = w.match.Stage;
    if (ValidChara(stage)) {
        const Picture& back = Pc(StageBackground(stage));
        LoadCanvasAround(w, 8, std::min(320, back.w), std::min(224, back.h));
        CopyRect(Box(w, 8), 0, 0, 320, 224, back, 0, 0);
    } else {
        LoadCanvas(w, 8);
    }
    // The field pictures stay blank here; the match set-up paints them.
    LoadCanvases(w, {2, 3});
    const Picture& sheet = Pc(Pic::imggmoji);
    LoadCanvasAround(w, 0, 320, 224);  // the mask below covers it
    LoadCanvasAround(w, 1, std::min(320, sheet.w), std::min(224, sheet.h));
    Picture& letters = Box(w, 1);
    CopyRect(letters, 0, 0, 320, 224, sheet, 0, 0);
    BuildMask(Box(w, 0), 0, 0, 320, 224, letters, 0, 0);
    // The faces go in after the mask: the HUD copies them opaque.
    const int left = w.match.Chara[0], right = w.match.Chara[1];
    if (ValidChara(left)) CopyRect(letters, 56, 104, 17, 48, Pc(Pic::imgface), 17 * left, 0);
    if (ValidChara(right)) MirrorColumns(letters, 73, 104, Pc(Pic::imgface), 17 * right, 0, 17, 48);
}

void PrepareLeftChara(World& w) {
    // The sheet is read (mirrored) before its mask covers it, so it keeps the canvas where the
    // character sheet does not reach; the mirrored image is covered whole.
    const int c = w.match.Chara[0];
    const Picture* from = ValidChara(c) ? &Pc(CharaSheet(c)) : nullptr;
    LoadCanvasAround(w, 4, from ? std::min(288, from->w) : 0, from ? std::min(216, from->h) : 0);
    LoadCanvasAround(w, 5, 288, 216);
    Picture& sheet = Box(w, 4);
    Picture& flipped = Box(w, 5);
    if (from) CopyRect(sheet, 0, 0, 288, 216, *from, 0, 0);
    // Flip every cell in place so the left player faces right; the top-right 2x2 block holds
    // pictures that must not turn round.
    for (int k = 0; k < 8; ++k) MirrorColumns(flipped, 36 * k, 0, sheet, 36 * k, 0, 36, 216);
    CopyRect(flipped, 216, 0, 72, 72, sheet, 216, 0);
    BuildMask(sheet, 0, 0, 288, 216, flipped, 0, 0);
}

void PrepareRightChara(World& w) {
    const int c = w.match.Chara[1];
    const Picture* from = ValidChara(c) ? &Pc(CharaSheet(c)) : nullptr;
    LoadCanvasAround(w, 6, 288, 216);  // the mask below covers it
    LoadCanvasAround(w, 7, from ? std::min(288, from->w) : 0, from ? std::min(216, from->h) : 0);
    if (from) CopyRect(Box(w, 7), 0, 0, 288, 216, *from, 0, 0);
    BuildMask(Box(w, 6), 0, 0, 288, 216, Box(w, 7), 0, 0);
}

void PrepareMatchResult(World& w) {
    LoadCanvases(w, {0, 1, 2});
    Picture& pic = Box(w, 1);
    PortraitPair(w, pic);
    // The last match frame, with the wait strip the set-up has just drawn over it.
    CopyRect(Box(w, 2), 0, 0, 320, 224, All(w), 0, 0);
    BuildMask(Box(w, 0), 0, 0, 256, 112, pic, 0, 0);
    const Picture& vs = Pc(Pic::imgvsmod);
    CopyRect(pic, 0, 112, 192, 32, vs, 0, 24);     // winner caption
    CopyRect(pic, 192, 112, 24, 24, vs, 264, 0);   // text-box tiles
    BuildMask(Box(w, 0), 0, 112, 216, 32, pic, 0, 112);
}

void PrepareEnding(World& w) {
    LoadCanvas(w, 0);
    BuildMask(Box(w, 0), 0, 0, 256, 56, Pc(Pic::imgending), 0, 0);
}

void PrepareRanking(World& w) {
    const auto& kind = w.shell.PlayerKind;
    const auto& hs = w.save.HighScores;
    int featured = hs[0] % 10;
    if (kind[0] + kind[1] == 1) {
        const int h = kind[0] != 0 ? 1 : 0;
        // The same test by which the ranking lets the score in.
        if (int64_t(hs[4]) < int64_t(w.match.Score[size_t(h)]) * 10) featured = w.match.Chara[size_t(h)];
    }
    LoadCanvas(w, 2);
    if (ValidChara(featured)) CopyRect(Box(w, 2), 0, 0, 288, 216, Pc(CharaSheet(featured)), 0, 0);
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

void PrepareRecords(World& w) {
    LoadCanvas(w, 1);
    Picture& faces = Box(w, 1);
    const Picture& face = Pc(Pic::imgface);
    CopyRect(faces, 0, 0, 136, 48, face, 0, 0);
    for (int c = 0; c < 8; ++c) MirrorColumns(faces, 17 * c, 48, face, 17 * c, 0, 17, 48);
}

}  // namespace quarvel
