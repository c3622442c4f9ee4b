/*
 * Checks that LogUtil::plainText removes known rich-text tags from a message and leaves other text
 * in angle brackets alone.
 */
#include "core/log.h"

#include <gtest/gtest.h>

namespace ZuEngine {
namespace {

// Just the tag itself is cut, so the spaces around it stay: "a coin <sprite name=gold> each" comes
// out with two spaces in a row.
TEST(LogTest, ATerminalShowsMessagesWithoutTheirRichTextTags) {
    const std::pair<const char*, const char*> cases[] = {
        {"<color=red>Save Reused</color> 2 times", "Save Reused 2 times"},
        {"<color=#50f19c> Player data synced </color>", " Player data synced "},
        {"<b>bold</b>, <i>leaning</i> and <size=30>big</size>", "bold, leaning and big"},
        {"a coin <sprite name=gold> each", "a coin  each"},
        // What only looks like a tag stays.
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"List<Hero> is <unknown>", "List<Hero> is <unknown>"},
        {"an open <color=red", "an open <color=red"},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(LogUtil::plainText(message), shown) << message;
}

} // namespace
} // namespace ZuEngine
