/*
 * Runs the web source against a loopback server: a table is requested by POST with its type in a
 * JSON body, and the reply's keyed objects become records.
 */
#include "core/futures/future.h"
#include "framework/tables/web_request_config_info_source.h"

#include "core/json/json.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "framework/services/deployment_stage.h"
#include "framework/tables/records/currency_info.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

class WebRequestSource : public RuntimeTest {
protected:
    WebRequestSource() {
        // Reachability is forced on, so the result does not depend on the network of the machine.
        Engine::Device::instance().overrideReachability(true);
        DeploymentStage::setDeploymentStage({.stageName = "Test", .publicClientToken = "PublicTokenOfTest"});
    }

    // Must stay declared before source, whose initializer asks the server for its address.
    Engine::LoopbackServer server;
    WebRequestConfigInfoSource source{server.url("/systemService/getInfo")};
};

TEST_F(WebRequestSource, AsksForOneTableByItsPrefixAndReadsItsRecords) {
    server.serve("/systemService/getInfo", {R"({"gold": {"templateId": "gold"}, "gem": {"templateId": "gem"}})"});
    const RecordListPtr records =
        await(source.getConfigInfo(CurrencyInfo::layout(), GetConfigInfoParam("CurrencyInfo")));
    ASSERT_EQ(records->size(), 2u);
    // Rows keep the order of the reply; sorted by key, "gem" would come first.
    EXPECT_EQ(static_cast<const CurrencyInfo*>(records->at(1))->templateId, "gem");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    // Parsing and dumping the body again removes differences in spacing.
    EXPECT_EQ(Json::parse(server.requests()[0].body).dump(), R"({"type":"CurrencyInfo"})");
}

TEST_F(WebRequestSource, AReplyOfNullIsAnEmptyTable) {
    // The result must be a list with no rows and not a null pointer, since its size is read
    // directly.
    server.serve("/systemService/getInfo", {"null"});
    EXPECT_EQ(await(source.getConfigInfo(CurrencyInfo::layout(), GetConfigInfoParam("CurrencyInfo")))->size(), 0u);
}

} // namespace
} // namespace ZuGameEngine
