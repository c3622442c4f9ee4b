/*
 * Checks the small helpers that turn table data into text and flags for display. They work only on
 * the values passed in, so these are plain tests without a fixture or a log-in. Each goes through
 * the edge cases of one helper: templates of skill texts, the reading of extra data and the
 * writing of Chinese numbers.
 */
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/futures/validation.h"
#include "game/features/display/extra_data_property.h"
#include "game/features/display/resolvers.h"
#include "game/features/display/skill_display_util.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

TEST(SkillTexts, TemplatesAreFilledOrRefused) {
    const PropertyBlock skill{{"dmg", "0.25"}, {"dur", "3"}};
    // A percent formatter turns 0.25 into 25%. A closing brace without an opening one is kept as
    // plain text, while an opening one that is never closed is an error.
    const std::vector<std::pair<std::string, std::string>> cases{{"Deals {dmg:%} for {dur}s", "Deals 25% for 3s"},
                                                                 {"{dmg}{dur}}", "0.253}"},
                                                                 {"{x}", "Property key not found: x, raw: {x}"},
                                                                 {"{dmg:x}", "Formatter not found: x, raw: {dmg:x}"},
                                                                 {"ends {", "Unclosed property template: {"}};
    for (const auto& [raw, expected] : cases) {
        const auto text = SkillDisplayUtil::formatString(skill, raw);
        // A bad template comes back as an exception held in the result, not thrown, so texts and
        // error messages can share one table of cases.
        EXPECT_EQ(text.hasException() ? text.exception()->message() : text.value(), expected);
    }
    EXPECT_EQ(SkillDisplayUtil::parseMapping({"MapLv(Stun,stunLevel)"}).at(0).target, "statusEffectLevel");
    // Unlike formatString, parseMapping throws on a form it does not know.
    EXPECT_THROW(SkillDisplayUtil::parseMapping({"Map(Stun,a)"}), ArgumentException);
}

// The same -1 is read in two ways: getBool takes it for true, while isHidden does not hide for it.
// A duration of 0 counts as no duration.
TEST(ExtraData, ANegativeNumberIsTrueButDoesNotHide) {
    const PropertyBlock data{{"hidden", "-1"}, {"duration", "0"}};
    EXPECT_FALSE(ExtraDataProperty::isHidden(data));
    EXPECT_TRUE(ExtraDataProperty::getBool(data, "hidden"));
    EXPECT_FALSE(ExtraDataProperty::tryGetDuration(data));
}

TEST(ChineseNumerals, AreWrittenAsSpoken) {
    // Ten has no leading one and thirty no trailing zero. From the cases, 99 is still spelled out,
    // while 100 falls back to digits.
    const std::vector<std::pair<int, std::string>> cases{{0, "零"},    {10, "十"},     {15, "十五"},
                                                         {30, "三十"}, {99, "九十九"}, {100, "100"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(LocalizationResolver::toChineseNumberLiteral(number), text);
}

} // namespace
} // namespace Kelvo::Marchfall
