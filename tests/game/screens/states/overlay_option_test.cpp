/*
 * Pins the hashes, equality and names of the overlay presets, where a hash is the top bar times
 * 256 plus the flags.
 */
#include "game/screens/states/overlay_option.h"

#include "core/errors.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace Kelvo::Marchfall::UI {
namespace {

TEST(OverlayOptionTest, PresetsAreToldApartByTheirTopBarAndFlags) {
    // The first entry spells out std::pair so that the element type can be deduced for the braced
    // ones.
    for (const auto& [option, hash] : {std::pair(OverlayOption::Off, 0u),
                                       {OverlayOption::FullScreen, 256 + 189u},
                                       {OverlayOption::FullScreenMenu, 256 + 191u},
                                       {OverlayOption::FullScreenMenuCurrency, 256 + 223u},
                                       {OverlayOption::HalfScreen, 2 * 256 + 191u},
                                       {OverlayOption::Combat, 3 * 256 + 189u}}) {
        EXPECT_EQ(option.hash(), hash);
    }
    // Both carry flags of 191, so only the top bar separates them: 2 * 256 + 191 is 703 against
    // 447.
    EXPECT_NE(OverlayOption::HalfScreen, OverlayOption::FullScreenMenu);
    EXPECT_EQ(OverlayOption::HalfScreen.flags, OverlayOption::FullScreenMenu.flags);
    const std::unordered_set<OverlayOption> kept{OverlayOption::Combat, OverlayOption::FullScreen};
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(toStr(OverlayOption::CustomCurrencyList), "CustomCurrencyList");
    // Not every preset has a name; these two throw instead of returning a placeholder.
    EXPECT_THROW(toStr(OverlayOption::MainBackground), ArgumentOutOfRangeException);
    EXPECT_THROW(toStr(OverlayOption::Common), ArgumentOutOfRangeException);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
