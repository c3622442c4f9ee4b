#include "game/screens/offers/popup_bundle_ui.h"

#include "core/enum_names.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/game_item_factory.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/shop/shop_controller.h"
#include "framework/tables/records/product_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "game/features/display/extra_data_property.h"
#include "game/features/shop/product_helper.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/result_popups.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

#include <fmt/core.h>

#include <map>

namespace Kelvo::Marchfall::UI {

namespace {

SeqPtr<PopupPackage> sortedByExpiry(const SeqPtr<PopupPackage>& packages) {
    return packages->sortBy([](const PopupPackage& package) { return package.expiryTime; },
                            [](const PopupPackage& package) { return package.popupId(); });
}

GameItemList listedRewards(const Product& product) {
    GameItemList listed;
    for (const GameItemPtr& item : GameItemFactory::decodeList(product.productInfo->rewards)) {
        if (GameElementExtension::isDisplayableFilter(item))
            listed.push_back(item);
    }
    return listed;
}

/// Counts down what is left of an active offer, or else nothing, with a note in the log.
void countDownToEnd(CountdownTimer& timer, const PopupPackageInfo& info) {
    if (const auto active = PopupPackageController::instance().activePopupMap()->tryGetValue(info.popupId))
        return timer.startUntil(active->expiryTime);
    LogUtil::logWarning("Popup package probably expired");
    timer.start(0);
}

void writeLimit(UIElement& button, const Product& product) {
    const bool isLimited = product.isLimited();
    button.setProperty("max", std::to_string(isLimited ? product.productInfo->maxBuy : 1));
    button.setProperty("current", std::to_string(isLimited ? product.remainingPurchases() : 1));
}

/// Follows the product's purchases, and writes the limit again after each.
Registration followPurchases(const std::string& productId, std::function<void(const Product&)> write) {
    return ShopController::instance().products()->monitorUpdateOnly(
        productId, [write = std::move(write)](const ProductPtr& product, const ProductPtr& old) {
            if (product && old && product->purchaseCount > old->purchaseCount)
                write(*product);
        });
}

} // namespace

/// What an offer shows wherever it stands, in the paged popup or in the list: its title, rewards, time left, limit
/// and the way to pay for it.
struct OfferFill {
    /// Fills `view` from the offer's row and its product; false when the shop has no such product. Whatever the row
    /// lacks is written empty, and a price button that cannot buy this offer is made unavailable, so that nothing of
    /// the offer shown before stays, least of all its purchase.
    template <class View>
    static bool show(View& view, const PopupPackageInfo& info) {
        view.setProperty("title", localizedOrEmpty(info, "popupTitle"));
        const ProductPtr product = ShopController::instance().tryGetProduct(info.productId);
        if (!product) {
            LogUtil::logError("Product id not found");
            view.buyLimitReg = {};
            view.rewards.setItems({});
            view.buyButton.setUnavailable();
            return false;
        }
        view.rewards.setItems(listedRewards(*product));
        countDownToEnd(view.timer, info);
        view.setBuyLimit(*product);
        view.buyLimitReg =
            followPurchases(info.productId, [&view](const Product& latest) { view.setBuyLimit(latest); });
        const ProductHelper::PaymentType payment = ProductHelper::getPaymentType(*product);
        view.paymentState.setCurrentState(payment);
        if (payment == ProductHelper::PaymentType::Ads) {
            view.setAdsProduct(*ExtraDataProperty::tryGetAdvertisementId(product->productInfo->extraData), info);
        } else {
            LogUtil::logError(fmt::format("not expecting {0} as payment", enumName(payment)));
            view.buyButton.setUnavailable();
        }
        return true;
    }

    /// The localized text of the row's key; empty when the key is absent or blank.
    static std::string localizedOrEmpty(const PopupPackageInfo& info, const std::string& key) {
        const auto text = ExtraDataProperty::tryGetString(info.extraData, key);
        return text && !isBlank(*text) ? LocalizationKey(*text).localized() : std::string();
    }
};

// --- page dots ---

void PopupBundleUI::PaginationElement::setSequence(const SeqPtr<const PopupPackageInfo*>& rows) {
    selected.clear();
    seq = rows->mapWithIndex([this](int index, const PopupPackageInfo* const&) {
        auto page = std::make_shared<PageElement>();
        page->setLeftClick([this, index, &dot = *page] {
            if (const auto changed = onPageChanged)
                changed(index);
            selected.select(dot);
        });
        return page;
    });
    pages.setSequence(seq);
}

void PopupBundleUI::PaginationElement::select(int index) {
    if (!seq || seq->empty())
        return;
    if (index < 0 || index >= seq->count()) {
        LogUtil::logException(newError<IndexOutOfRangeException>(fmt::format("page index {} is out of range", index)));
        index = seq->count() - 1;
    }
    selected.select(*seq->at(index));
}

// --- the offer popup ---

PopupBundleUI::PopupBundleUI() : buyButton(add<AdvertisementOrCostButtonElement>("buyButton")) {
    pendingSorted = sortedByExpiry(pendingPopups);
    activeSorted = sortedByExpiry(PopupPackageController::instance().activePopups());
    closeButton.setLeftClick([this] { hidePanel(); });
    for (UIElement* manualOnly :
         std::initializer_list<UIElement*>{&pagination, &packageListButton, &leftArrowButton, &rightArrowButton})
        manualOnly->setEnabled(false);
    timer.setEnabled(true);
    timer.setTimeUpCallback([this] { onShownExpired(); });
    PopupPackageController::instance().setShowPopupFn(
        [this](const PopupPackage& package) { return onPopupInquire(package); });
    // The offers of the save that is left would come up over the next one's screens.
    restartWatch = GameStateMachine::instance().onBeforeRestart([this] {
        automaticShow.reset();
        pendingPopups->clear();
    });
}

PopupBundleUI::~PopupBundleUI() {
    PopupPackageController::instance().setShowPopupFn({});
}

Future<bool> PopupBundleUI::onPopupInquire(const PopupPackage& package) {
    // An offer that unlocks again while its earlier window is still waiting here takes that one's place.
    for (int index = pendingPopups->count() - 1; index >= 0; --index) {
        if (pendingPopups->at(index).popupId() == package.popupId())
            pendingPopups->removeAt(index);
    }
    pendingPopups->add(package);
    // An offer unlocks in the middle of a player's action. The popup comes up at the next step, as it did when its view
    // first loaded, under the popup that the action asks for at that step, and it fills its rows once for all the
    // offers that came meanwhile, not in the action's frame. A view that is not there begins to load now, so that it
    // is there by then.
    ResultPopups::prepareView(*this);
    ResultPopups::inquireAtNextStep(automaticShow, [this] { showPending(); });
    return futures::success(true);
}

void PopupBundleUI::showPending() {
    if (pendingPopups->empty())
        return;
    setPackageByIndexOneWay(pendingSorted, 0);
    pagination.setEnabled(false);
    packageListButton.setEnabled(false);
    showPanel();
}

void PopupBundleUI::prepareViewWhenOffersCome() {
    const Future<bool> finished = TutorialController::instance().getTutorialFinishedFuture(TutorialTypes::MainTutorial);
    if (finished.isSuccess())
        return ResultPopups::prepareView(*this);
    // The tutorial's last screens go first. A tutorial that a restart calls off makes nothing: the first offer then
    // loads the view.
    finished.onSuccess(lifetime.guard([this] {
        viewAhead =
            cancelWhenDropped(NextFrame::execute([this] { ResultPopups::prepareView(*this); }, viewAfterTutorialDelay));
    }));
}

void PopupBundleUI::manualInquire() {
    // The player's own opening takes the place of an automatic one still waiting.
    automaticShow.reset();
    clearRegistrations();
    if (activeSorted->empty())
        return;
    std::vector<const PopupPackageInfo*> rows;
    for (const PopupPackage& package : *activeSorted)
        rows.push_back(package.info);
    packageInfos = MutableSeq<const PopupPackageInfo*>::create(rows);

    std::map<std::string, std::vector<const PopupPackageInfo*>> byProduct;
    for (const PopupPackageInfo* row : rows)
        byProduct[row->productId].push_back(row);
    shopProductReg = ShopController::instance().products()->registerUpdateOnly(
        [listed = packageInfos, byProduct](const std::string& productId, const ProductPtr& product,
                                           const ProductPtr& old) {
            if (!byProduct.contains(productId) || !product || !old || product->purchaseCount <= old->purchaseCount)
                return;
            // A limited product with purchases left keeps its offers.
            if (product->isLimited() && product->remainingPurchases() > 0)
                return;
            for (int index = listed->count() - 1; index >= 0; --index) {
                if (listed->at(index)->productId == productId)
                    listed->removeAt(index);
            }
        });

    pagination.setEnabled(true);
    pagination.setSequence(packageInfos);
    pagination.setOnPageChanged([this, rows = packageInfos](int index) { setPackageByIndex(rows, index); });
    setPackageByIndex(packageInfos, 0);

    packageListButton.setEnabled(true);
    packageListButton.setLeftClick([this, rows = packageInfos] {
        AllBundlePopupUI::instance().inquire(rows).onComplete(lifetime.guard([this, rows](const auto&) {
            if (rows != packageInfos)
                return; // the popup has moved on meanwhile
            if (rows->empty())
                hidePanel();
            else
                setPackageByIndex(rows, 0);
        }));
    });
    showPanel();
}

void PopupBundleUI::setPackageByIndexOneWay(const SeqPtr<PopupPackage>& packages, int index) {
    if (index >= packages->count()) {
        hidePanel();
        return;
    }
    leftArrowButton.setEnabled(false);
    rightArrowButton.setEnabled(false);
    setPackage(*packages->at(index).info);
    onUpdateHandle = [this, packages, index] { setPackageByIndexOneWay(packages, index + 1); };
    closeButton.setLeftClick(onUpdateHandle);
}

void PopupBundleUI::setPackageByIndex(const OfferRows& packages, int index) {
    if (packages->empty() || index < 0)
        return;
    pagination.select(index);
    setPackage(*packages->at(std::min(index, packages->count() - 1)));
    onUpdateHandle = [this, packages, index] { setPackageByUpdatedIndex(packages, index); };
    const int count = packages->count();
    if (count < 2) {
        leftArrowButton.setEnabled(false);
        rightArrowButton.setEnabled(false);
    } else {
        const int previous = std::max(index - 1, 0);
        const int next = std::min(index + 1, count - 1);
        leftArrowButton.setEnabled(index > 0);
        rightArrowButton.setEnabled(index < count - 1);
        leftArrowButton.setLeftClick([this, packages, previous] { setPackageByIndex(packages, previous); });
        rightArrowButton.setLeftClick([this, packages, next] { setPackageByIndex(packages, next); });
    }
    closeButton.setLeftClick([this] { hidePanel(); });
}

void PopupBundleUI::setPackageByUpdatedIndex(const OfferRows& packages, int index) {
    if (packages->empty()) {
        hidePanel();
        return;
    }
    // The page dots follow the rows, which the purchase may have shortened.
    pagination.setSequence(packages);
    setPackageByIndex(packages, std::min(index, packages->count() - 1));
}

void PopupBundleUI::setPackage(const PopupPackageInfo& info) {
    shownInfo = &info;
    banner.setProperty("greetings", OfferFill::localizedOrEmpty(info, "popupGreetings"));
    if (OfferFill::show(*this, info))
        banner.setSpriteName(info.extraData.getString("bannerPath", ""));
}

void PopupBundleUI::setBuyLimit(const Product& product) {
    writeLimit(buyButton, product);
}

void PopupBundleUI::setAdsProduct(const std::string& advertisementId, const PopupPackageInfo& info) {
    buyButton.setAdvertisement(advertisementId, AdvertisementHelper::getSkipCosts(advertisementId));
    buyButton.setAdvertisementLeftClick([this, &info] { currencyBuy(info); });
}

void PopupBundleUI::currencyBuy(const PopupPackageInfo& info) {
    ProductHelper::buyAndShowRewards(info.productId, 1, lifetime.guard([this, &info] { onPurchased(info); }));
}

void PopupBundleUI::onPurchased(const PopupPackageInfo& info) {
    const ProductPtr product = ShopController::instance().tryGetProduct(info.productId);
    if (product && product->purchaseCount < info.maxBuy) {
        setPackage(info);
        return;
    }
    // Bought up: the popup closes or shows another offer, and until then this one takes no second tap, which would
    // show a video for nothing and ask the shop for a product it no longer has.
    buyButton.setUnavailable();
    if (const Action next = onUpdateHandle)
        next();
}

void PopupBundleUI::onShownExpired() {
    if (isHidden() || !shownInfo)
        return;
    // An offer whose time is up can no longer be claimed: it leaves the pages, and the popup goes on to the next.
    for (int index = packageInfos->count() - 1; index >= 0; --index) {
        if (packageInfos->at(index) == shownInfo)
            packageInfos->removeAt(index);
    }
    if (const Action next = onUpdateHandle)
        next();
    else
        hidePanel();
}

void PopupBundleUI::clearRegistrations() {
    shopProductReg = {};
    buyLimitReg = {};
}

void PopupBundleUI::hidePanel() {
    AnimatedPopupPanelElement::hidePanel();
    automaticShow.reset();
    clearRegistrations();
    pendingPopups->clear();
    onUpdateHandle = {};
    shownInfo = nullptr;
}

// --- the offer list ---

AllBundlePopupUI::PackageItemElement::PackageItemElement(const PopupPackageInfo& info)
    : buyButton(add<AdvertisementOrCostButtonElement>("buyButton")) {
    OfferFill::show(*this, info);
}

AllBundlePopupUI::PackageItemElement::~PackageItemElement() = default;

void AllBundlePopupUI::PackageItemElement::setBuyLimit(const Product& product) {
    writeLimit(buyButton, product);
}

void AllBundlePopupUI::PackageItemElement::setAdsProduct(const std::string& advertisementId,
                                                         const PopupPackageInfo& info) {
    buyButton.setAdvertisement(advertisementId, AdvertisementHelper::getSkipCosts(advertisementId));
    buyButton.setAdvertisementLeftClick([this, productId = info.productId] { currencyBuy(productId); });
}

void AllBundlePopupUI::PackageItemElement::currencyBuy(const std::string& productId) {
    ProductHelper::buyAndShowRewards(productId, 1);
}

AllBundlePopupUI::AllBundlePopupUI() {
    closeButton.setLeftClick([this] { hideAndResolve(true); });
}

Future<bool> AllBundlePopupUI::inquire(const SeqPtr<const PopupPackageInfo*>& packages) {
    list.setSequence(
        packages->map([](const PopupPackageInfo* const& info) { return std::make_shared<PackageItemElement>(*info); }));
    return enquire();
}

ZU_SINGLETON_ACCESSORS(PopupBundleUI)

ZU_SINGLETON_ACCESSORS(AllBundlePopupUI)

} // namespace Kelvo::Marchfall::UI
