#include "playtest/script.h"

#include <gmock/gmock.h>
#include <sstream>

namespace Playtest {
namespace {

using testing::IsEmpty;

std::vector<std::string> warningsIn(const std::string& printed) {
    std::vector<std::string> warnings;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("warning: "))
            warnings.push_back(line);
    }
    return warnings;
}

// A new player's first minutes, signed out of any cloud, tell the terminal nothing that asks for a look: the skipped
// cloud saves, the saves that shared one and the tracking consent that has nothing to ask are running notes, and no
// event is fired again from within its own fire.
TEST(TerminalTest, AShortSessionPrintsNoWarnings) {
    std::istringstream script(R"(
        play
        autoplay 4
        goto UI_Character
        goto UI_Formation
        goto UI_Gacha
        goto UI_Achievement
        goto UI_Home
        save
    )");
    std::ostringstream output;
    testing::internal::CaptureStderr();
    const std::optional<std::string> failure =
        playScript(script, "session", {.clock = DateTime::parse("2027-01-04T12:00:00Z")}, output);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(failure) << *failure;
    EXPECT_THAT(warningsIn(printed), IsEmpty());
}

} // namespace
} // namespace Playtest
