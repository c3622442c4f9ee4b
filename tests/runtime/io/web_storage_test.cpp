/*
 * Fetches content through the storage classes, once from a loopback HTTP server and once from a
 * folder on disk, and compares the delivered bytes. Each test puts its content in place first,
 * then builds a storage on the base address and runs frames until the returned future completes.
 * Failures show up both in the future and in the error log.
 */
#include "core/error_ptr.h"
#include "runtime/io/web_storage.h"

#include "core/exception.h"
#include "core/futures/future.h"
#include "core/io/byte_inversion.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

using WebStorageTest = RuntimeTest;

TEST_F(WebStorageTest, DownloadsVersionedFilesAndReportsErrors) {
    Engine::LoopbackServer server;
    server.serve("/v1.0/heroes.7.bytes", {"rows"});
    server.serve("/v1.0/list.7", {"names"});
    WebStorage storage(server.url("/v1.0"));
    // The version goes in front of the extension, so heroes.bytes at 7 is requested as
    // heroes.7.bytes. A name without an extension gets it at the end, as list.7.
    EXPECT_EQ(await(storage.getContent("heroes.bytes", "7")), toBytes("rows"));
    EXPECT_EQ(await(storage.getContent("list", "7")), toBytes("names"));
    const std::string failure = "Download file failed: url=" + server.url("/v1.0/gone") + ", responseCode=404";
    EXPECT_THAT(finish(storage.getContent("gone", "")).exception()->message(), testing::StartsWith(failure));
    EXPECT_THAT(log.errors, testing::ElementsAre(testing::StartsWith(failure))) << "logged as it fails";
    log.clear();
}

TEST_F(WebStorageTest, ReadsALocalFolderButNothingOutsideIt) {
    const std::string folder = Engine::Device::instance().dataFolder();
    // The file holds inverted bytes; reading it through the encrypted storage must give the plain
    // ones back.
    Files::writeBytes(folder + "/tables/heroes.bytes", invertBytes(asBytes("rows")));
    Files::writeText(folder + "/secret", "x");
    EncryptedWebStorage storage("file://" + folder + "/tables");
    EXPECT_EQ(await(storage.getContent("heroes.bytes", "")), toBytes("rows"));
    EXPECT_TRUE(finish(storage.getContent("gone.bytes", "")).isFailure());
    EXPECT_THAT(log.errors, testing::ElementsAre(testing::HasSubstr("responseCode=404")));
    log.clear();
    // This file exists, one level above the storage's folder, so a missing file cannot explain the
    // failure.
    EXPECT_TRUE(finish(storage.getContent("../secret", "")).isFailure());
}

} // namespace
} // namespace ZuRuntime
