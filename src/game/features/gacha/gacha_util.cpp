/*
 * Runs a gacha roll and reports which heroes it added, and routes a failed roll either to a shop
 * question or to the general error handler. The screens are reached through the `Presenter` that
 * `setPresenter` stores, which must be installed before a shortage is handled.
 */
#include "game/features/gacha/gacha_util.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/not_enough_cost_exception.h"
#include "framework/errors/error_handler.h"
#include "framework/gacha/gacha_controller.h"
#include "game/features/heroes/character_gallery_controller.h"

namespace Kelvo::Marchfall::GachaUtil {
namespace {

struct Screens : Singleton<Screens> {
    std::shared_ptr<Presenter> presenter;
};

} // namespace

void setPresenter(std::shared_ptr<Presenter> presenter) {
    Screens::instance().presenter = std::move(presenter);
}

Future<Outcome> gacha(const std::string& pageId, int index) {
    const auto newcomers = std::make_shared<std::set<std::string>>();
    // Registered before the roll starts, so that heroes added by its rewards are caught. A hero
    // already in the gallery is no addition, so a duplicate stays out of `newcomers`.
    const Registration watch = CharacterGalleryController::instance().characterMap()->registerAddedOnly(
        [newcomers](const std::string& id, const CharacterItemPtr&) { newcomers->insert(id); });
    // The callback holds the watch until the roll is over.
    return GachaController::instance().gacha(pageId, index).map([newcomers, watch](const RewardData& rewards) {
        return Outcome{rewards, *newcomers};
    });
}

void inquireNotEnough(const NotEnoughCostException& shortfall) {
    const std::shared_ptr<Presenter> presenter = Screens::instance().presenter;
    if (!presenter)
        throwError<InvalidOperationException>("the gacha's screens are not installed");
    // Worked out before asking, as the answer may come when `shortfall` is gone. A lack of hard
    // currency leads to the "Basic" tab; any other shortage, or one without a currency item, leads
    // to "Gem".
    const bool lacksGems = shortfall.currencyItem && shortfall.currencyItem->templateId() == CurrencyIds::hardCurrency;
    presenter
        ->confirm({"GachaUI_InsufficientResources_Title", "GachaUI_InsufficientResources", "General_Button_Go",
                   "General_Button_Cancel"})
        .onSuccess([presenter, lacksGems](bool agreed) {
            if (agreed)
                presenter->goToShop(lacksGems ? "Basic" : "Gem");
        });
}

void handleGachaFailure(const ErrorPtr& error) {
    if (const auto* shortfall = error.as<NotEnoughCostException>())
        inquireNotEnough(*shortfall);
    else
        ErrorHandler::handleError(Validation<>(error));
}

} // namespace Kelvo::Marchfall::GachaUtil
