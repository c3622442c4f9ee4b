#include "engine/host/window_host.h"

#include "core/errors.h"
#include "engine/render/render_device.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

/// Whatever stands between the window and its driver (the device that keeps the picture workers off the processors
/// while a driver draws on them) says what the driver's device says of bringing pixels across: the sprite caches bound
/// what a frame takes in by it.
TEST(WindowHost, ItsDeviceTellsWhatBringingPixelsAcrossCosts) {
    std::unique_ptr<Host> host;
    try {
        host = openWindow({.title = "test", .size = Vec2i(64, 64)});
    } catch (const NotSupportedException& error) {
        GTEST_SKIP() << error.what();
    }
    RenderDevice* device = host->renderDevice();
    ASSERT_NE(device, nullptr);
    const RenderDevice::UploadCost cost = device->uploadCost();
    EXPECT_GT(cost.perUpload, 0);
    EXPECT_GT(cost.perPixel, 0);
}

} // namespace
} // namespace Engine
