#pragma once

#include "framework/economy/inventory_controller.h"
#include "framework/support/player_data_test.h"

namespace ZuGameEngine {

/// A logged-in player with statistics and an inventory. The currencies are "gold", which is big, and "gem",
/// "ticketA" and "ticketB".
class EconomyTest : public PlayerDataTest {
protected:
    EconomyTest();

    static InventoryController& inventory() { return InventoryController::instance(); }
    static StackableItemPtr money(const std::string& currencyId, const BigInt& amount);
    static void gain(const std::string& currencyId, const BigInt& amount);
    static void spend(const std::string& currencyId, const BigInt& amount);
    static BigInt owned(const std::string& currencyId);

    /// The message of what `action` throws, or "" when it does not.
    static std::string failureOf(const std::function<void()>& action);
    /// Feeds `read` seeded jumbles of the pieces, and `opening` nested thousands deep. It may only throw our errors.
    void feedGarbage(const std::vector<std::string>& pieces, const std::string& opening,
                     const std::function<void(const std::string&)>& read);
};

} // namespace ZuGameEngine
