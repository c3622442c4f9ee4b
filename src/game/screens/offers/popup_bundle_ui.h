#pragma once

#include "core/events/registration.h"
#include "core/lifetime.h"
#include "framework/shop/popup_package_controller.h"
#include "framework/shop/product.h"
#include "game/features/shop/product_helper.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

namespace Kelvo::Marchfall::UI {

class AdvertisementOrCostButtonElement;
struct OfferFill;

/// The rows of the offers that a popup pages through.
using OfferRows = MutableSeqPtr<const PopupPackageInfo*>;

/// Shows one time-limited offer at a time: its banner, rewards, time left, limit and a video to pay with. It opens
/// by itself for each offer that unlocks, and walks through those one by one as they are closed; or, from the home
/// screen, over every active offer, with arrows, page dots and a list of them all.
class PopupBundleUI final : public AnimatedPopupPanelElement {
public:
    static PopupBundleUI& instance();
    static bool hasInstance();
    PopupBundleUI(const PopupBundleUI&) = delete;
    PopupBundleUI& operator=(const PopupBundleUI&) = delete;

    /// One dot per offer, of which the shown one is selected.
    class PaginationElement final : public UIElement {
    public:
        class PageElement final : public StateButtonElement<SelectedState>, public ISelectableElement {
        public:
            PageElement() { PageElement::setSelected(false); }

            bool isSelected() const override { return selectionState.currentState() == SelectedState::selected; }
            void setSelected(bool value) override {
                selectionState.setCurrentState(value ? SelectedState::selected : SelectedState::deselected);
            }

        private:
            StateControl<SelectedState>& selectionState =
                add<StateControl<SelectedState>>("selectionState", SelectedState::deselected);
        };

        void setSequence(const SeqPtr<const PopupPackageInfo*>& rows);
        /// An index out of range selects the last dot, and is logged.
        void select(int index);
        void setOnPageChanged(std::function<void(int)> action) { onPageChanged = std::move(action); }

    private:
        UISequence<PageElement>& pages = add<UISequence<PageElement>>("");
        SeqPtr<std::shared_ptr<PageElement>> seq;
        SelectionToggler<PageElement> selected{false};
        std::function<void(int)> onPageChanged;
    };

    PopupBundleUI();
    ~PopupBundleUI() override;

    /// The controller's popup function: shows the offers unlocked while the popup is open, first to expire first. The
    /// popup comes up at the routines' next step, once for all the offers that unlock until then.
    Future<bool> onPopupInquire(const PopupPackage& package);
    /// Makes the popup's view ahead, hidden, once offers can come: at once for a player past the opening tutorial, as
    /// the game starts, and otherwise a moment after that tutorial ends.
    void prepareViewWhenOffersCome();
    /// The home screen's offer button: every active offer. Nothing happens when there is none.
    void manualInquire();

    void setPackage(const PopupPackageInfo& info);
    void setPackageByIndexOneWay(const SeqPtr<PopupPackage>& packages, int index);
    void setPackageByIndex(const OfferRows& packages, int index);
    void setPackageByUpdatedIndex(const OfferRows& packages, int index);
    void setBuyLimit(const Product& product);
    void setAdsProduct(const std::string& advertisementId, const PopupPackageInfo& info);
    void currencyBuy(const PopupPackageInfo& info);
    void onPurchased(const PopupPackageInfo& info);
    /// The shown offer's time is up.
    void onShownExpired();
    void clearRegistrations();
    void hidePanel() override;

    /// The rows of the manual mode, while it lasts.
    const OfferRows& packageRows() const { return packageInfos; }

private:
    friend struct OfferFill;

    /// Frames after the opening tutorial's end in which the view is made.
    static constexpr int viewAfterTutorialDelay = 60;

    /// The automatic mode's showing: the first of the pending offers.
    void showPending();

    CountdownTimer& timer = add<CountdownTimer>("timer");
    GameItemUISequence& rewards = add<GameItemUISequence>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton");
    AdvertisementOrCostButtonElement& buyButton;
    StateControl<ProductHelper::PaymentType>& paymentState = add<StateControl<ProductHelper::PaymentType>>("");
    ButtonElement& leftArrowButton = add<ButtonElement>("leftArrowButton");
    ButtonElement& rightArrowButton = add<ButtonElement>("rightArrowButton");
    ButtonElement& packageListButton = add<ButtonElement>("packageListButton");
    PaginationElement& pagination = add<PaginationElement>("pagination");
    SpriteElement& banner = add<SpriteElement>("banner");

    MutableSeqPtr<PopupPackage> pendingPopups = MutableSeq<PopupPackage>::create();
    SeqPtr<PopupPackage> pendingSorted;
    SeqPtr<PopupPackage> activeSorted;
    OfferRows packageInfos = MutableSeq<const PopupPackageInfo*>::create();
    Action onUpdateHandle;
    const PopupPackageInfo* shownInfo = nullptr;
    Registration shopProductReg;
    Registration buyLimitReg;
    Registration viewAhead;    // makes the view a moment after the opening tutorial
    Registration restartWatch; // a soft restart drops the offers still waiting to be shown
    Lifetime automaticShow;    // the showing of the pending offers, until the next step runs it
    Lifetime lifetime;
};

/// Every offer of the manual mode in one list, each with its own video to pay with. It answers true when closed.
class AllBundlePopupUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static AllBundlePopupUI& instance();
    static bool hasInstance();
    AllBundlePopupUI(const AllBundlePopupUI&) = delete;
    AllBundlePopupUI& operator=(const AllBundlePopupUI&) = delete;

    class PackageItemElement final : public UIElement {
    public:
        explicit PackageItemElement(const PopupPackageInfo& info);
        ~PackageItemElement() override;

        void setBuyLimit(const Product& product);
        void setAdsProduct(const std::string& advertisementId, const PopupPackageInfo& info);
        void currencyBuy(const std::string& productId);

    private:
        friend struct OfferFill;

        CountdownTimer& timer = add<CountdownTimer>("timer");
        GameItemUISequence& rewards = add<GameItemUISequence>("");
        AdvertisementOrCostButtonElement& buyButton;
        StateControl<ProductHelper::PaymentType>& paymentState = add<StateControl<ProductHelper::PaymentType>>("");
        Registration buyLimitReg;
    };

    AllBundlePopupUI();

    /// The list follows the rows: one that leaves them leaves the list.
    Future<bool> inquire(const SeqPtr<const PopupPackageInfo*>& packages);

private:
    UISequence<PackageItemElement>& list = add<UISequence<PackageItemElement>>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton");
};

} // namespace Kelvo::Marchfall::UI
