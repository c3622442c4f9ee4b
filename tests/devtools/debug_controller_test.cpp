/*
 * Covers the developer menu in two parts: copying the saved data to the clipboard as readable
 * text, which needs the engine fixture, and the layout arithmetic, which takes a screen size and
 * needs no engine.
 */
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "devtools/components.h"
#include "devtools/debug_controller.h"
#include "engine/device/device.h"
#include "engine/support/engine_test.h"
#include "framework/player_data/local_user_data_bridge.h"

namespace Kelvo::Marchfall {
namespace {

class DebugControllerTest : public Engine::EngineTest {
protected:
    // The component has to be registered before menu() can create it by its name.
    DebugControllerTest() { registerDeveloperComponents(registry()); }

    DebugController& menu() {
        return *instantiate("{active: false, DebugController: {}}").getComponent<DebugController>();
    }
};

TEST_F(DebugControllerTest, CopyDataLeavesTheSavesDecodedJsonText) {
    // The amount has more digits than a double can hold, so an exact match shows that the text was
    // not rebuilt from parsed numbers.
    const std::string document = R"({"profile": {"name": "Ada"}, "amount": 123456789012345678901234567890})";
    const std::string save = LocalUserDataHelper::localUserDataLoadFilePath().front();
    ASSERT_EQ(Paths::extension(save), ".ii");
    Files::writeBytes(save, invertBytes(toBytes(document)));
    menu().copyData();
    EXPECT_EQ(Engine::Device::instance().clipboardText(), document);
}

TEST(DebugMenuLayout, TheGridAndTheCornerButtonGrowWithTheScreen) {
    struct Case {
        Engine::Vec2 screen;
        Engine::Rect fifth; // the fifth button of the grid
        Engine::Rect corner;
        // Equal to 8 times the height over 450 with the fraction dropped: 1920 gives 34.1 and so
        // 34, 300 gives 5.3 and so 5.
        int fontSize;
    };
    // A row is 20 high on a screen of 450 and scales with the height, here to about 85.3.
    const float tall = 1920.f / 450 * 20;
    for (const auto& [screen, fifth, corner, fontSize] : {
             Case{{1080, 1920}, {334, tall, 324, tall}, {1016, 1856, 54, 54}, 34}, // three to a row
             Case{{800, 450}, {250, 20, 240, 20}, {750, 400, 40, 40}, 8},
             Case{{200, 300}, {970, 0, 240, 20}, {150, 250, 40, 40}, 5}, // narrower than a button: one row
         }) {
        // Indexes count from zero, so 4 is the fifth button. With three to a row it is the second
        // of the second row: x is 10 + 324 = 334. In a single row it is 10 + 4 * 240 = 970.
        const Engine::Rect grid = DebugController::gridRect(screen, 4);
        EXPECT_FLOAT_EQ(grid.x, fifth.x) << screen.x;
        EXPECT_FLOAT_EQ(grid.y, fifth.y) << screen.x;
        EXPECT_FLOAT_EQ(grid.width, fifth.width) << screen.x;
        EXPECT_FLOAT_EQ(grid.height, fifth.height) << screen.x;
        const Engine::Rect square = DebugController::cornerRect(screen);
        EXPECT_EQ(std::vector<float>({square.x, square.y, square.width, square.height}),
                  std::vector<float>({corner.x, corner.y, corner.width, corner.height}))
            << screen.x;
        EXPECT_EQ(DebugController::getScaledFontSize(screen, DebugController::buttonFontSize), fontSize) << screen.x;
    }
}

} // namespace
} // namespace Kelvo::Marchfall
