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
    DebugControllerTest() { registerDeveloperComponents(registry()); }

    DebugController& menu() {
        return *instantiate("{active: false, DebugController: {}}").getComponent<DebugController>();
    }
};

TEST_F(DebugControllerTest, CopyDataLeavesTheSavesDecodedJsonText) {
    const std::string document = R"({"profile": {"name": "Ada"}, "amount": 123456789012345678901234567890})";
    const std::string save = LocalUserDataHelper::localUserDataLoadFilePath().front();
    ASSERT_EQ(Paths::extension(save), ".ii");
    Files::writeBytes(save, invertBytes(toBytes(document)));
    menu().copyData();
    EXPECT_EQ(Engine::Device::instance().clipboardText(), document);
}

} // namespace
} // namespace Kelvo::Marchfall
