#include "app/frame_time_log.h"
#include "core/io/files.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/application.h"
#include "engine/render/software_device.h"
#include "playtest/game_run.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <sstream>
#include <unistd.h>

namespace Playtest {
namespace {

using testing::SizeIs;
using testing::StartsWith;

std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream text(Files::readText(file));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

/// The game on a small screen that it draws without a graphics card, writing its frame times from the start on.
RunSettings drawnGame(const std::string& file) {
    RunSettings settings{.seed = 3, .clock = *DateTime::tryParse("2027-01-04T12:00:00Z")};
    settings.launch.screenSize = Engine::Vec2i(108, 192);
    settings.start = [file](const LaunchOptions& options) {
        startGame(options);
        auto& host = dynamic_cast<Engine::WindowlessHost&>(Engine::Application::instance().host());
        host.setRenderDevice(std::make_shared<Engine::SoftwareDevice>());
        FrameTimeLog::instance().start(file);
    };
    return settings;
}

TEST(FrameTimeLog, WritesEveryShownFrameWithWhereTheGameWasAndAppendsEachLaunch) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("marchfall-frame-times-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "frames.tsv").string();

    for (int launch = 0; launch < 2; ++launch) {
        GameRun game(drawnGame(file));
        game.start();
        game.runFor(0.5); // frames that are not drawn are not shown, and leave no line
        game.host().setDrawing(true);
        for (int frame = 0; frame < 20; ++frame)
            game.runFrame();
        game.stop();
    }

    const std::vector<std::string> lines = linesOf(file);
    std::filesystem::remove_all(folder);
    ASSERT_THAT(lines, SizeIs(2 * (2 + 20)));
    for (const std::size_t start : {std::size_t{0}, lines.size() / 2}) {
        EXPECT_EQ(lines[start], "# launch");
        EXPECT_THAT(lines[start + 1],
                    StartsWith("sinceShown\tbusy\tdrawing\tpresenting\tstate\tstage\tpopup\tuploads"));
        const std::size_t columns = split(lines[start + 1], '\t').size();
        EXPECT_THAT(split(lines[start + 2], '\t'), SizeIs(columns));
        EXPECT_THAT(lines[start + 2], StartsWith("0.000\t")); // nothing was shown before it
        std::vector<std::string> fields = split(lines[start + 21], '\t');
        ASSERT_THAT(fields, SizeIs(columns));
        EXPECT_GT(tryParseDouble(fields[0]).value_or(0), 0);
        EXPECT_NE(fields[4], "-"); // a state of the start-up by then
        // What the device did, which this one does not count, then how the processors were shared, which is never
        // below nothing.
        const std::vector<std::string> names = split(lines[start + 1], '\t');
        const auto shared = std::size_t(std::ranges::find(names, "driverRunning") - names.begin());
        ASSERT_LT(shared, columns);
        for (std::size_t column = 7; column < shared; ++column)
            EXPECT_EQ(tryParseDouble(fields[column]), 0.0) << column;
        for (std::size_t column = shared; column < columns; ++column)
            EXPECT_GE(tryParseDouble(fields[column]).value_or(-1), 0.0) << column;
    }
}

} // namespace
} // namespace Playtest
