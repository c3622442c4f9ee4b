#pragma once

#include "core/futures/future.h"
#include "core/text/localization_key.h"
#include "framework/economy/reward_data.h"
#include "game/info/namespaces.h"

#include <set>

namespace ZuGameEngine {
class NotEnoughCostException;
}

/// How the gacha's screens roll, and what they do when that fails.
namespace Kelvo::Marchfall::GachaUtil {

struct Outcome {
    RewardData rewards;
    std::set<std::string> newCharacterIds;
};
Future<Outcome> gacha(const std::string& pageId, int index);

/// Asks whether to go to the shop.
void inquireNotEnough(const NotEnoughCostException& shortfall);
void handleGachaFailure(const ErrorPtr& error);
template <class T>
Future<T> handleGachaError(Future<T> future) {
    future.onFailure([](const ErrorPtr& error) { handleGachaFailure(error); });
    return future;
}

struct Question {
    LocalizationKey title;
    LocalizationKey message;
    LocalizationKey confirm;
    LocalizationKey cancel;
};
/// What the screens supply. The application implements it and installs it before they are made; asking without it is
/// an `InvalidOperationException`.
class Presenter {
public:
    virtual ~Presenter() = default;

    virtual Future<bool> confirm(const Question& question) = 0;
    /// `shopTab` is "Basic" or "Gem".
    virtual void goToShop(const std::string& shopTab) = 0;
};
void setPresenter(std::shared_ptr<Presenter> presenter);

} // namespace Kelvo::Marchfall::GachaUtil
