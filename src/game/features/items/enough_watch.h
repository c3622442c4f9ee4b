#pragma once

#include "core/observable/change_scope.h"
#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace Kelvo::Marchfall {

/// Tells its callback each time that the player becomes able to pay a list of costs or stops being able to, and
/// nothing at first, as `GameItemExtension::monitorEnough` does. Given costs of the same stacks again, such as the
/// next level of the same upgrade, it keeps following the inventory where it did and only takes the new amounts. Inside
/// a `ChangeScope` it tells only where the scope leaves the player.
class EnoughWatch {
public:
    using Callback = std::function<void(bool)>;

    // Out of line, where the tokens are a complete type.
    EnoughWatch();
    EnoughWatch(const EnoughWatch&) = delete;
    EnoughWatch& operator=(const EnoughWatch&) = delete;
    EnoughWatch(EnoughWatch&&) noexcept;
    EnoughWatch& operator=(EnoughWatch&&) noexcept;
    ~EnoughWatch();

    /// From now on these costs, counted from whether the player can pay them now.
    void watch(const StackableList& costs, Callback onChange);
    void stop();

private:
    struct Target {
        StackableList costs;
        std::vector<bool> covered; // by cost: whether the player owns as much
        Callback onChange;
        /// An operation that changes the stacks many times, such as paying for a star of every hero out of one
        /// purse, is counted once, when it ends.
        GatheredAnswer stacksChanged{[this] { recount(); }};

        void take(std::size_t index, const StackableItemPtr& owned);
        void recount();
        void tellIfChanged(bool before);
        bool coversAll() const;
    };

    std::shared_ptr<Target> target;
    std::vector<std::pair<std::string, std::string>> stacks; // item type and id of each cost followed
    std::unique_ptr<RegistrationGroup> subscriptions;        // by pointer, as many screens' headers hold a watch
};

} // namespace Kelvo::Marchfall
