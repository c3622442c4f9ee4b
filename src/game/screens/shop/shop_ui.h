#pragma once

#include "core/events/registration.h"
#include "core/state_param.h"
#include "framework/shop/product.h"
#include "game/features/shop/product_helper.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/tabs.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/layout/template_slots.h"
#include "ui/panels/panel.h"

#include <map>

namespace Kelvo::Marchfall::UI {

class AdvertisementOrCostButtonElement;

/// The in-game shop: four tabs, one per kind of shop, each listing its catalogues as titled blocks of product groups.
/// A group shows one product at a time, with arrows to the others. Which catalogues and groups appear follows the
/// products' visibility live, for as long as the game runs; the screen itself holds no state but the shown tab.
class ShopUI final : public UIPanelElement {
public:
    static ShopUI& instance();
    static bool hasInstance();
    ShopUI(const ShopUI&) = delete;
    ShopUI& operator=(const ShopUI&) = delete;

    /// The tabs. The names are those of the catalogue rows' `shopType`.
    enum class Type : std::uint8_t { Limited, Event, Basic, Gem };
    BOOST_DESCRIBE_NESTED_ENUM(Type, Limited, Event, Basic, Gem)

    struct ShopStateParam : StateParamOf<ShopStateParam> {
        ShopStateParam() = default;
        explicit ShopStateParam(Type shopType) : shopType(shopType) {}
        Type shopType = Type::Limited;
    };

    /// One tab of the row that the view lays out.
    class TabElement final : public StateButtonElement<ActiveInactiveState>, public ISelectableElement {
    public:
        explicit TabElement(std::string tabName);

        const std::string tabName;
        bool isSelected() const override { return currentState() == ActiveInactiveState::active; }
        void setSelected(bool value) override;

    private:
        NotificationElement& notification = add<NotificationElement>("notification");
    };

    class ShopMenuElement final : public TabButtonSequence<TabElement> {
    public:
        ShopMenuElement() : TabButtonSequence([](const TabElement& tab) { return tab.tabName; }) {}

        void setOnTabButtonClick(std::function<void(const std::string&)> action) { onTabClick = std::move(action); }

    private:
        Ptr createTabElement(const std::string& tabName) override;

        std::function<void(const std::string&)> onTabClick;
    };

    /// A daily allowance: a currency that the product costs and that the daily reset refills.
    class DailyLimitElement final : public UIElement {
    public:
        DailyLimitElement();
        void setLimit(const Product& product);

    private:
        void showAvailable(const std::string& available, bool isSoldOut);

        UIElement& soldOut = add<UIElement>("soldOut");
        Registration reg;
    };

    /// The purchases left to the account.
    class AccountLimitElement final : public UIElement {
    public:
        AccountLimitElement();
        void setLimit(const Product& product);

    private:
        void showAvailable(int available);

        UIElement& soldOut = add<UIElement>("soldOut");
        Registration reg;
    };

    /// The price: gems, as the shop quotes a purchase of one, a video, or nothing. It buys nothing itself; the card's
    /// own button does. A video with a daily allowance plays only while some of the allowance is left.
    class BuyButtonElement final : public StateControl<ProductHelper::PaymentType> {
    public:
        BuyButtonElement();
        ~BuyButtonElement() override;

        void setButton(const Product& product);

    private:
        void setAdvertisement(const Product& product, const std::string& advertisementId);

        AdvertisementOrCostButtonElement& button;
        /// Over the price of a product that is not on offer; a press on it is the card's.
        ButtonElement& buttonLock;
        NotificationElement& notification = add<NotificationElement>("notification");
        Registration reg;
    };

    /// One product on show. It is filled anew whenever its group shows another product.
    class ProductElement final : public UIElement {
    public:
        ProductElement();
        explicit ProductElement(const Product& product) : ProductElement() { setProduct(product); }

        void setProduct(const Product& product);
        void setTitle(const LocalizationKey& key);
        /// "true" in any case, or a whole number other than 0.
        static bool tryGetPromoteTag(const IProductInfo& productInfo, const std::string& tag);
        /// Asks the purchase window for an amount, buys it, saves and shows what was bought.
        static void purchase(const std::string& productId);

    private:
        ButtonElement& inquireButton = add<ButtonElement>("inquireButton");
        SpriteElement& displayImage = add<SpriteElement>("displayImage");
        SpriteElement& portrait = add<SpriteElement>("portrait");
        SpriteElement& background = add<SpriteElement>("background");
        GameItemUISequence& rewards = add<GameItemUISequence>("");
        CountdownTimer& timer = add<CountdownTimer>("timer");
        DailyLimitElement& dailyLimit = add<DailyLimitElement>("dailyLimit");
        AccountLimitElement& accountLimit = add<AccountLimitElement>("accountLimit");
        UIElement& offlineItemAmount = add<UIElement>("offlineItemAmount");
        UIElement& hotTag = add<UIElement>("hotTag");
        UIElement& saleTag = add<UIElement>("saleTag");
        UIElement& eventTag = add<UIElement>("eventTag");
        NotificationElement& newTag = add<NotificationElement>("newTag");
        UIElement& discountTag = add<UIElement>("discountTag");
        BuyButtonElement& buyButton = add<BuyButtonElement>("");
        Registration onLanguageChangeTitleReg;
    };

    /// A group of products, shown one at a time in the view that the group's first product names.
    class ProductGroupElement final : public UIElement {
    public:
        explicit ProductGroupElement(SeqPtr<ProductPtr> products);

        void setProductByIndex(const SeqPtr<ProductPtr>& products, int index);
        /// Stops following the group's products: the card keeps the product it shows.
        void release() { reg = {}; }

    private:
        void showFirstVisible();

        SeqPtr<ProductPtr> products;
        /// The card's own tree, which the spawned view binds to. Not a child: as one at the group's own route, the
        /// view's reference to it would be a property of the tree it points to, which then keeps itself alive.
        std::shared_ptr<ProductElement> product = std::make_shared<ProductElement>();
        ReusableTemplateElement& spawner = add<ReusableTemplateElement>("");
        ButtonElement& leftArrowButton = add<ButtonElement>("leftArrowButton");
        ButtonElement& rightArrowButton = add<ButtonElement>("rightArrowButton");
        Registration reg;
    };

    /// A titled block of one tab, holding the groups of which some product is visible.
    class CatalogElement final : public UIElement {
    public:
        explicit CatalogElement(const std::string& catalogId);

        const std::string catalogId;
        const std::string displayType; ///< "Big" or "Small"
        const int index;

        void setTitle(const LocalizationKey& key);
        /// Lets go of the groups, and the views that still show them give them up, in one step.
        void release();

    private:
        CountdownTimer& timer = add<CountdownTimer>("timer");
        UISequence<ProductGroupElement>& catalogItemElements = add<UISequence<ProductGroupElement>>("");
        RegistrationGroup regs;
        Registration onLanguageChangeTitleReg;
    };

    static constexpr std::string_view groupLabel = "group";
    static constexpr std::string_view titleLabel = "title";

    ShopUI();

    /// "Limited", "Event", "Basic" or "Gem"; any other value throws.
    static std::string getTypeName(Type shopType);
    void selectShopType(const std::string& typeName);
    const std::string& shownType() const { return shownTypeName; }
    const UIKeyedSequence<CatalogElement>& shownCatalogs() const { return catalogsList; }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void buildCatalogs();
    /// Drops the catalogues and the shown tab's list, all at once, so that the emptying of the shop goes unheard.
    void releaseCatalogs();

    ShopMenuElement& shopMenu = add<ShopMenuElement>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    UIKeyedSequence<CatalogElement>& catalogsList;
    UIElement& soldOut = add<UIElement>("soldOut");
    std::map<std::string, std::vector<std::string>> catalogLookup;
    std::map<std::string, SeqPtr<std::shared_ptr<CatalogElement>>> catalogElementDict;
    std::vector<std::shared_ptr<CatalogElement>> catalogElements; ///< of every tab, listed or not
    RegistrationGroup regs;
    Registration currentShopReg;
    RegistrationGroup restartRegs; ///< a soft restart rebuilds the catalogues
    bool isReleased = false;
    std::string shownTypeName;
};

} // namespace Kelvo::Marchfall::UI
