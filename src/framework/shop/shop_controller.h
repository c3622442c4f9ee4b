#pragma once

#include "core/events/smart_event.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"
#include "framework/shop/shop.h"

#include <deque>

namespace ZuGameEngine {

struct ShopRefreshInfo;

struct CurrencyBuyResult {
    std::string productId;
    RewardData rewards;
    int amount = 0;
};

struct IShopService : IService {
    static std::unique_ptr<IShopService> createDefault();
    virtual Future<CurrencyBuyResult> currencyBuy(const std::string& productId, const std::string& discountId,
                                                  int amount, int version) = 0;
    virtual Future<ShopRecord> refreshShopProducts(const std::string& shopId) = 0;
};

struct VirtualCurrencyBuyEventParam {
    ProductPtr product; ///< As it was before the purchase.
    int amount = 0;
    RewardData rewards;
};

/// Every product of the shop. A product is replaced whenever it is bought or one of its conditions changes, so the
/// views, red dots and badges follow at once.
class ShopController final : public FeatureController {
public:
    static ShopController& instance();
    static bool hasInstance();
    ShopController(const ShopController&) = delete;
    ShopController& operator=(const ShopController&) = delete;

    static constexpr int MAX_BUY_AMOUNT = 200;

    ShopController();

    MapPtr<std::string, ProductPtr> products() const;
    const MapPtr<std::string, ProductPtr>& visibleProducts() const { return visibleProducts_; }
    /// The visible products by catalogue id; and all of them.
    const GroupPtr<std::string, ProductPtr>& catalogs() const { return catalogs_; }
    const GroupPtr<std::string, ProductPtr>& fullCatalogs() const { return fullCatalogs_; }
    /// Null for an unknown id.
    ProductPtr tryGetProduct(const std::string& productId) const;
    /// The dynamic shop of that id, or else the catalogue in display order.
    std::shared_ptr<Shop> getOrCreateShop(const std::string& shopId);

    /// What buying `amount` of the product at its price would cost: refused for a product that is not on sale, for more
    /// than is left of a limited product, or for an amount outside 1 to `MAX_BUY_AMOUNT`.
    Quote quoteCurrencyBuy(const std::string& productId, int amount) const;
    /// The most of the product that one purchase would buy now: as many as each of its costs covers, within what is
    /// left of its limit and `MAX_BUY_AMOUNT`. 0 when not even one would be sold.
    int affordableAmount(const std::string& productId) const;
    /// The quote applied.
    Future<RewardData> currencyBuy(const std::string& productId, int amount);
    void updateProductLedger(const std::string& productId, int buyAmount);
    void refreshProduct(const std::string& productId);

    /// Free once the shop's refresh time has come. It needs a shop service that picks the products.
    Future<> refreshShopProducts(const std::string& shopId);
    Future<> refreshAllShops();

    const Event<VirtualCurrencyBuyEventParam>& onProductBought() const { return productBought; }

    /// Products watch the set that holds them, so they are let go before it.
    ~ShopController() override;

private:
    void load(const UserData& data) override;
    void clear() override;
    void addProduct(const std::shared_ptr<Product>& product);
    void loadDynamicShops(const UserData& data);
    void changeProducts(std::function<void()> change);
    Future<RewardData> buyProduct(const ProductPtr& product, int amount, const StackableList& costs);
    bool isInRefreshCooldown(const std::string& shopId) const;
    void applyRefresh(const ShopRefreshInfo& info, const StackableList& costs, const ShopRecord& record);

    KeyedSetPtr<std::string, ProductPtr> productSet;
    MapPtr<std::string, ProductPtr> visibleProducts_;
    GroupPtr<std::string, ProductPtr> catalogs_;
    GroupPtr<std::string, ProductPtr> fullCatalogs_;
    std::deque<std::function<void()>> pendingChanges;
    std::map<std::string, std::shared_ptr<DynamicShop>> dynamicShops;
    std::map<std::string, std::shared_ptr<Shop>> staticShops;
    std::map<std::string, Future<>> refreshFutures;
    SmartEvent<VirtualCurrencyBuyEventParam> productBought;
};

} // namespace ZuGameEngine
