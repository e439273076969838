#include <gtest/gtest.h>

#include "fixture.h"

namespace quarvel::test {
namespace {

TEST(ResetMatch, EmptyFieldsInsideWalls) {
    auto w = NewMatch();
    int playable = 0;
    for (int i = 0; i < data::FieldSize; ++i) {
        const int col = i / 11, row = i % 11;
        const bool wall = col == 0 || col == 7 || col == 14 || row == 0 || row == 10;
        EXPECT_EQ(w->match.Field[i], wall ? 19 : 0) << i;
        if (!wall) ++playable;
    }
    EXPECT_EQ(playable, 108);
    EXPECT_EQ(data::CellIndex(1, 1, 1), 89);
    EXPECT_EQ(data::CellIndex(0, 6, 9), 75);
}

}  // namespace
}  // namespace quarvel::test
