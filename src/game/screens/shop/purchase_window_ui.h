#pragma once

#include "core/lifetime.h"
#include "framework/economy/quote.h"
#include "framework/shop/product.h"
#include "game/features/shop/product_helper.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/states.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

namespace Kelvo::Marchfall::UI {

class AddMinusMinMaxButtonSelectionElement;
class AdvertisementButtonElement;

/// The question between a tap on a product and its purchase: what it gives, what it costs, how much is left of its
/// limit, and, for gem products that allow it, how many to buy. It answers the amount and buys nothing itself; an
/// advertisement product's video is watched here before the answer.
class PurchaseWindowUI final : public AsyncRequestAnimatedPopupPanelElement<int> {
public:
    static PurchaseWindowUI& instance();
    static bool hasInstance();
    PurchaseWindowUI(const PurchaseWindowUI&) = delete;
    PurchaseWindowUI& operator=(const PurchaseWindowUI&) = delete;

    PurchaseWindowUI();
    ~PurchaseWindowUI() override;

    /// Succeeds with 1 or more; fails as aborted when the window is closed or another request replaces this one.
    Future<int> inquireProduct(const ProductPtr& product);

    void setProduct(const ProductPtr& product);
    /// Lets the player pick from 1 to `affordable`, or only 1 when that is 0.
    void setSelection(const StackableItemPtr& cost, int affordable);
    void resolveAds(const std::string& advertisementId);
    void onClickClose();

    int selectedAmount() const;
    bool canSelectQuantity() const { return canSelectQuantity_; }

private:
    void onBuy();

    GameItemUISequence& rewards = add<GameItemUISequence>("");
    StateControl<ProductHelper::PaymentType>& paymentState =
        add<StateControl<ProductHelper::PaymentType>>("paymentState");
    SpriteElement& currencyIcon = paymentState.add<SpriteElement>("");
    AdvertisementButtonElement& adsState;
    StateButtonElement<ActiveInactiveState>& buyButton = add<StateButtonElement<ActiveInactiveState>>("buyButton");
    StateControl<LimitedProductHelper::LimitType>& limitText =
        add<StateControl<LimitedProductHelper::LimitType>>("limitText");
    ButtonElement& closeButton = add<ButtonElement>("closeButton");
    AddMinusMinMaxButtonSelectionElement& selection;
    ButtonElement& descriptionButton = add<ButtonElement>("descriptionButton");

    ProductPtr product;
    ProductHelper::PaymentType paymentType = ProductHelper::PaymentType::Free;
    bool canSelectQuantity_ = false;
    /// The purchase of one, as the window offers it; its refusal becomes an error only when the player taps buy.
    Quote purchase;
    StackableItemPtr unitCost;
    int maxAmount = 1;
    bool canAffordAny = false;
    Lifetime lifetime;
};

} // namespace Kelvo::Marchfall::UI
