/*
 * Checks where a tutorial caption is placed around its target so that it hides neither the target
 * nor other areas that must stay visible. Each case gives a target and blocked areas, and expects
 * a bottom edge, a centred x and an unchanged size.
 */
#include "game/tutorial/guide_caption.h"

#include <gtest/gtest.h>

namespace Kelvo::Marchfall::Tutorial {
namespace {

using Engine::Rect;
using Engine::Vec2;

// A screen of 540 by 960, y up, and a caption of 450 by 75 with a gap of 12.
const Rect screen{0, 0, 540, 960};
constexpr Vec2 caption{450, 75};
constexpr float gap = 12;

TEST(GuideCaptionTest, StandsBesideItsTargetOnTheSideWithMoreRoom) {
    struct Case {
        const char* what;
        Rect target;
        std::vector<Rect> blocked;
        float bottom; // of the caption
    };
    const Rect tab{0, 0, 90, 95}, boss{190, 740, 170, 55};
    // Worked out with y pointing up: the tab ends at 95, so the caption starts at 95 + 12 = 107.
    // An area from 100 to 180 moves it to 180 + 12 = 192, and a second one up to 230 moves it to
    // 242. In the last case above would need 952 + 75 and below would start at -77, so it is held
    // at the top edge, 885.
    const Case cases[] = {
        {"above a target in the lower half", tab, {tab}, 107},
        {"below one in the upper half", boss, {boss}, 740 - 12 - 75},
        {"past what else must be seen", tab, {tab, {0, 100, 540, 80}}, 192},
        {"past a stack of them", tab, {tab, {0, 100, 540, 80}, {0, 190, 540, 40}}, 242},
        {"on the other side when its own has no room", {0, 300, 540, 100}, {{0, 300, 540, 660}}, 300 - 12 - 75},
        {"kept on the screen when neither side has room", {0, 10, 540, 930}, {}, 960 - 75},
    };
    for (const Case& c : cases) {
        const Rect placed = GuideCaption::place(caption, c.target, c.blocked, screen, gap);
        EXPECT_FLOAT_EQ(placed.y, c.bottom) << c.what;
        EXPECT_FLOAT_EQ(placed.x, 45) << c.what; // in the middle
        EXPECT_EQ(placed.size(), caption) << c.what;
    }
}

TEST(GuideCaptionTest, IsNoWiderThanTheArea) {
    // The caption wants 450 but the area has 300, so it takes the full width and starts at the
    // area's own left edge, 100 and not 0.
    const Rect narrow{100, 0, 300, 960};
    const Rect placed = GuideCaption::place(caption, {100, 0, 90, 95}, {}, narrow, gap);
    EXPECT_FLOAT_EQ(placed.x, 100);
    EXPECT_FLOAT_EQ(placed.width, 300);
}

} // namespace
} // namespace Kelvo::Marchfall::Tutorial
