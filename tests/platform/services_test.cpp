#include "core/io/files.h"
#include "engine/device/device.h"
#include "platform/consent/consent.h"
#include "platform/journal.h"
#include "runtime/support/runtime_test.h"

namespace Kelvo::Platform {
namespace {

using ServicesTest = RuntimeTest;

struct FixedConsent final : IConsentManagementPlatformBridge {
    explicit FixedConsent(ConsentStatus answer) : answer(answer) {}
    Future<ConsentStatus> ensureConsentFlow() override { return futures::success(answer); }
    bool isConsentFlowRequired() const override { return false; }
    void restartConsentFlow() override {}

    ConsentStatus answer;
};

TEST_F(ServicesTest, ConsentTakesEveryAnswerAndOneRefusalRefuses) {
    using enum ConsentStatus;
    KelvoConsent& consent = KelvoConsent::instance();
    EXPECT_EQ(consent.ensureConsentFlow().value().cmpConsent, NotDetermined);
    for (const auto& [added, combined] :
         {std::pair{HasConsent, HasConsent}, {NotDetermined, NotDetermined}, {Denied, Denied}, {HasConsent, Denied}}) {
        consent.addBridge(std::make_unique<FixedConsent>(added));
        EXPECT_EQ(consent.ensureConsentFlow().value().cmpConsent, combined);
    }
}

TEST_F(ServicesTest, AJournalKeepsTheLatestEntriesWithinItsLimit) {
    const Journal journal("events.jsonl", 500);
    for (int number = 1; number <= 200; ++number)
        journal.append({{"number", number}});

    const std::string path = Paths::join(Engine::Device::instance().dataFolder(), "events.jsonl");
    EXPECT_LT(Files::size(path) + Files::size(path + ".old"), 1200u);
    EXPECT_NE(Files::readText(path).find("\"number\":200"), std::string::npos);
}

} // namespace
} // namespace Kelvo::Platform
