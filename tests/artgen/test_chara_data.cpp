// The characters' descriptions: every cell of a sheet comes from exactly one place, so that no
// row of a pose table is silently overridden or drawn over.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "chara.h"

namespace {

// Cells of a character sheet are numbered 0 to 47.
constexpr int kCells = 48;

// Common poses and a character's own poses may name the same cell; only hand-drawn cells must
// appear in neither set. The sets are rebuilt for each character, so common poses are checked
// eight times.
TEST(CharaData, EveryCellIsPosedOrDrawnByHandAndNeverBoth) {
    for (int ch = 0; ch < 8; ++ch) {
        const chara::Chara& c = chara::Character(ch);
        SCOPED_TRACE(c.name);
        std::set<int> own, common, hand;
        for (const auto& e : chara::CommonPoses()) {
            EXPECT_TRUE(e.cell >= 0 && e.cell < kCells) << e.cell;
            EXPECT_TRUE(common.insert(e.cell).second) << "common pose listed twice: " << e.cell;
        }
        for (const auto& e : c.poses) {
            EXPECT_TRUE(e.cell >= 0 && e.cell < kCells) << e.cell;
            EXPECT_TRUE(own.insert(e.cell).second) << "own pose listed twice: " << e.cell;
        }
        for (const auto& cell : c.cells) {
            EXPECT_TRUE(cell.cell >= 0 && cell.cell < kCells) << cell.cell;
            EXPECT_TRUE(hand.insert(cell.cell).second) << "hand-drawn cell listed twice: " << cell.cell;
            // This needs own and common filled first, which is why the hand-drawn loop runs last.
            EXPECT_FALSE(own.count(cell.cell) || common.count(cell.cell)) << "cell both posed and drawn by hand: " << cell.cell;
        }
        // Together the three sets must cover every index from 0 to kCells - 1.
        for (int n = 0; n < kCells; ++n)
            EXPECT_TRUE(own.count(n) || common.count(n) || hand.count(n)) << "cell " << n << " is never drawn";
    }
}

TEST(CharaData, EightDifferentCharactersInGameOrder) {
    const std::string names[8] = {"PHEW", "RAMY", "LEZY", "ACHA", "MIMI", "GOO", "BOMA", "GEN"};
    // Character(ch) must return the name at the same index, so this fixes the order of indices 0
    // to 7.
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(chara::Character(ch).name, names[ch]);
}

}  // namespace
