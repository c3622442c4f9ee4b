#pragma once

#include "core/events/registration.h"
#include "framework/shop/product.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/item_lists.h"
#include "ui/core/sequence.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"
#include "ui/panels/panel.h"

namespace ZuGameEngine {
struct MonthCardInfo;
}

namespace Kelvo::Marchfall::UI {

/// How a month card looks, and whether a tap buys it.
enum class ProductButtonState : std::uint8_t { purchased, normal, locked, unavailable };
BOOST_DESCRIBE_ENUM(ProductButtonState, purchased, normal, locked, unavailable)

/// The month cards: a card bought with gems runs a subscription for its month, and each day of it the card's daily
/// rewards come by mail. The screen lists every card on offer with its rewards, state and time left; there is nothing
/// to claim, since a card that finds its subscription running asks for the rewards still due.
class MonthCardUI final : public UIPanelElement {
public:
    static MonthCardUI& instance();
    static bool hasInstance();
    MonthCardUI(const MonthCardUI&) = delete;
    MonthCardUI& operator=(const MonthCardUI&) = delete;

    class ItemElement : public StateButtonElement<ProductButtonState> {
    public:
        explicit ItemElement(const MonthCardInfo& info);
        ~ItemElement() override;

        void refresh(const MonthCardInfo& info);
        void setPurchased();
        void setLocked();
        void setUnavailable();

    protected:
        virtual void onProductUpdated(const ProductPtr& product);

    private:
        void setupProduct(const MonthCardInfo& info);
        void purchase(const std::string& productId);

        GameItemUISequence& rewardList = add<GameItemUISequence>("rewardList");
        GameItemUISequence& dailyRewardList = add<GameItemUISequence>("dailyRewardList");
        UIKeyValueSequence<UIElement>& tagList = add<UIKeyValueSequence<UIElement>>("tagList");
        CountdownTimer& timer = add<CountdownTimer>("timer");
        Registration languageReg;
        Registration subscriptionReg;
        Registration presenceReg;
        Registration productReg;
        Registration priceReg;
        bool initialized = false;
    };

    /// Whether a row is listed: not hidden, with a subscription and a product that names its card's view.
    static bool isOffered(const MonthCardInfo& info);
    /// The view of the card, from its product's extra data.
    static std::string templatePathOf(const MonthCardInfo& info);

    MonthCardUI();

    const UIKeyValueSequence<ItemElement>& shownCards() const { return cards; }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    UIKeyValueSequence<ItemElement>& cards = add<UIKeyValueSequence<ItemElement>>("");
};

/// One month card on its own, from a button of the home screen.
class MonthCardPromotionUI final : public AnimatedPopupPanelElement {
public:
    static MonthCardPromotionUI& instance();
    static bool hasInstance();
    MonthCardPromotionUI(const MonthCardPromotionUI&) = delete;
    MonthCardPromotionUI& operator=(const MonthCardPromotionUI&) = delete;

    MonthCardPromotionUI();

    /// Opens nothing for a card that has no row or is not offered.
    void inquire(const std::string& monthCardId);

private:
    MutableSeqPtr<std::pair<std::string, std::shared_ptr<MonthCardUI::ItemElement>>> monthCardSeq =
        MutableSeq<std::pair<std::string, std::shared_ptr<MonthCardUI::ItemElement>>>::create();
    UIKeyValueSequence<MonthCardUI::ItemElement>& list = add<UIKeyValueSequence<MonthCardUI::ItemElement>>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton");
};

class MonthCardState final : public ScreenState<GameStateID::UI_MonthCard, MonthCardUI> {};

} // namespace Kelvo::Marchfall::UI
