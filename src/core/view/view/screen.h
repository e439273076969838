// The view of one game: its pictures and the painting of everything the simulation shows into
// them (Painter). It reads the world and never changes it; a game runs the same without it.
//
// A host shows a world through its screen for the length of a tick (ShownBy); tests and tools
// that run scene routines by hand keep the two together (DrawnWorld, view/drawn_world.h).
#pragma once
#include "painter.h"
#include "view/pictures.h"
#include "world_fwd.h"

namespace quarvel {

class Screen : public Painter, public Pictures {
public:
    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool CannotShow() const override { return CanvasMissing; }

    void Begin(const World& w) override;
    void SetUp(const World& w) override;
    void PauseOverlay(const World& w) override;
    void PleaseWait(const World& w) override;

    void WarpStarsSky(const World& w) override;
    void Star(const World& w, const WarpStar& s) override;
    void MatchBackdrop(const World& w) override;
    void FarSatellite(const World& w, int p, const SatelliteRecord& s) override;
    void DepthMarkers(const World& w) override;
    void Hud(const World& w, int p) override;
    void Sprite(const World& w, int p, int32_t x, int32_t y, int32_t cell) override;
    void FieldMarks(const World& w, int p) override;
    void HitCount(const World& w, int p) override;
    void FlyingBlock(const World& w, const FlyingBlockRecord& b) override;
    void Sparkle(const World& w, const SparkleRecord& s, int colour) override;
    void HardenShot(const World& w, const HardenShotRecord& s) override;
    void AttackShot(const World& w, int p, int32_t dx, int32_t dy) override;
    void Ring(const World& w) override;
    void TimeUp(const World& w) override;
    void PreMatchCaptions(const World& w) override;
    void PostMatchCaptions(const World& w, const PostMatchBonus& bonus) override;

    void BootLogo(const World& w) override;
    void Opening(const World& w) override;
    void Title(const World& w) override;
    void ModeSelect(const World& w) override;
    void CharaSelectBack(const World& w) override;
    void CharaSelectFront(const World& w) override;
    void StageSelect(const World& w) override;
    void OpponentIntro(const World& w) override;
    void MatchResult(const World& w) override;
    void GameOver(const World& w) override;
    void Ranking(const World& w) override;
    void Records(const World& w) override;
    void Ending(const World& w) override;

    // What the world shows: the scratch pictures of its set-ups and the win gauges, prepared and
    // drawn again where they differ (a view that missed ticks, or a game put back to an earlier
    // tick). The fields follow their tiles whenever the match screen is painted.
    void CatchUp(const World& w);
};

}  // namespace quarvel
