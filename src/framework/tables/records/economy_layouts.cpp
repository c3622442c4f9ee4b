// The members of the framework's records of currencies, drops, gacha and shop in file order.
// Files written for an older layout still load, as long as new members are only added at the end.

#include "framework/tables/define_layout.h"
#include "framework/tables/define_record_texts.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/currency_texts.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/dynamic_shop_info.h"
#include "framework/tables/records/gacha_texts.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/product_info.h"
#include "framework/tables/records/timed_gacha_info.h"

namespace ZuGameEngine {
namespace {

// A compile-time constant, so it is ready before any dynamic initialisation runs. The anonymous
// namespace keeps it local to this source, so another source can define the same name with its own
// value.
constexpr std::string_view layoutNamespace = "ZuGameEngine.info";

} // namespace

// clang-format off
#define PRODUCT_MEMBERS \
    MEMBER(productId).required(), \
    MEMBER(costs).holds(TextUse::item), \
    MEMBER(rewards).holds(TextUse::item), \
    MEMBER(cooldown), \
    MEMBER(maxBuy), \
    MEMBER(condition).holds(TextUse::condition), \
    MEMBER(catalogId), \
    MEMBER(displayName), \
    MEMBER(description), \
    MEMBER(displayImageURL), \
    MEMBER(iconName).holds(TextUse::sprite), \
    MEMBER(index), \
    MEMBER(extraData)

// File order differs from the structs' order: displayName stands third here, while CurrencyInfo
// declares iconName third. TEXT_MEMBER marks a member that lives in the record's Texts, MEMBER one
// in the record itself. PRODUCT_MEMBERS is shared, so take care when extending it: its 13 members
// put version 14th in GeneratedProductInfo, and a 14th shared member would push version to 15th,
// which breaks the rule of adding only at the end. The roll range and totals of ClientDropPoolInfo
// are left out because its manager derives them after loading, whereas DropPoolInfo lists its
// totals as members.
RECORD_LAYOUT(CurrencyInfo,
    MEMBER(templateId).required(),
    MEMBER(rarity),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(displayIconName).holds(TextUse::sprite),
    MEMBER(useBigInt),
    MEMBER(order),
    MEMBER(extraData))

RECORD_LAYOUT(EnergyInfo,
    MEMBER(id).required(),
    MEMBER(regenTime),
    MEMBER(maxCap),
    MEMBER(iconName).holds(TextUse::sprite),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(description),
    MEMBER(extraData))

RECORD_LAYOUT(ClientDropPoolRollInfo, MEMBER(portion), MEMBER(start).computed(), MEMBER(end).computed(), MEMBER(value))

RECORD_LAYOUT(ClientDropPoolPortionInfo,
    MEMBER(portion),
    MEMBER(start).computed(),
    MEMBER(end).computed(),
    MEMBER(value).holds(TextUse::drop),
    MEMBER(displayItem).holds(TextUse::drop),
    MEMBER(extraData))

RECORD_LAYOUT(ClientDropPoolInfo,
    MEMBER(dropPoolId).required(),
    MEMBER(rarity),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(displayName),
    MEMBER(description),
    MEMBER(rollInfo).required(),
    MEMBER(dropInfo).required())

RECORD_LAYOUT(DropPoolRollInfo, MEMBER(portion), MEMBER(start), MEMBER(end), MEMBER(value))

RECORD_LAYOUT(DropPoolPortionInfo, MEMBER(portion), MEMBER(start), MEMBER(end), MEMBER(value).holds(TextUse::drop))

RECORD_LAYOUT(DropPoolInfo,
    MEMBER(dropPoolId).required(),
    MEMBER(rollInfo),
    MEMBER(dropInfo),
    MEMBER(totalRollPortions),
    MEMBER(totalDropPortions))

RECORD_LAYOUT(DropPoolDisplayLootInfo, MEMBER(rarity), MEMBER(rewards).holds(TextUse::item))

RECORD_LAYOUT(DropPoolDisplayInfo, MEMBER(dropPoolId).required(), MEMBER(displayName), MEMBER(lootInfos))

RECORD_LAYOUT(GachaRollInfo,
    MEMBER(primaryCost).holds(TextUse::item),
    MEMBER(secondaryCost).holds(TextUse::item),
    MEMBER(tertiaryCost).holds(TextUse::item),
    MEMBER(rollCount).between(0, LayoutBounds::rolls))

RECORD_LAYOUT(GachaDropPoolInfo, MEMBER(level), MEMBER(dropPoolId).refersTo<ClientDropPoolInfo>())

RECORD_LAYOUT(GachaInfo,
    MEMBER(pageId).required(),
    MEMBER(conditions).holds(TextUse::condition),
    MEMBER(rollInfos),
    MEMBER(dropPoolInfos),
    MEMBER(groupId).refersTo<GachaGroupInfo>(),
    MEMBER(achievementCategory).refersTo<AchievementCategoryInfo>(),
    MEMBER(displayOrder),
    MEMBER(hidden),
    MEMBER(banner).holds(TextUse::sprite),
    TEXT_MEMBER(displayName),
    TEXT_MEMBER(subtitle),
    TEXT_MEMBER(description),
    MEMBER(templatePath).holds(TextUse::template_))

RECORD_LAYOUT(GachaGroupInfo,
    MEMBER(groupId).required(),
    MEMBER(levelTableId).refersTo<LevelTableInfo>(),
    MEMBER(achievementCategory).refersTo<AchievementCategoryInfo>(),
    MEMBER(condition).holds(TextUse::condition),
    TEXT_MEMBER(title),
    TEXT_MEMBER(gachaBarTitle),
    TEXT_MEMBER(unlockMessage))

RECORD_LAYOUT(TimedGachaInfo,
    MEMBER(id).required(),
    MEMBER(pageId).refersTo<GachaInfo>(),
    MEMBER(featured),
    MEMBER(startTime),
    MEMBER(expiryTime))

RECORD_LAYOUT(ProductInfo, PRODUCT_MEMBERS)

RECORD_LAYOUT(GeneratedProductInfo, PRODUCT_MEMBERS, MEMBER(version))

RECORD_LAYOUT(TimedProductInfo,
    MEMBER(id).required(),
    MEMBER(catalogId),
    MEMBER(productId).refersTo<ProductInfo>(),
    MEMBER(startTime),
    MEMBER(expiryTime))

RECORD_LAYOUT(ProductDiscountInfo,
    MEMBER(id).required(),
    MEMBER(productId).refersTo<ProductInfo>(),
    MEMBER(startTime),
    MEMBER(expiryTime),
    MEMBER(costs).holds(TextUse::item),
    MEMBER(version))

RECORD_LAYOUT(PopupPackageInfo,
    MEMBER(popupId).required(),
    MEMBER(productId).refersTo<ProductInfo>(),
    MEMBER(triggers).holds(TextUse::trigger),
    MEMBER(popDelayTriggers).holds(TextUse::trigger),
    MEMBER(allowIf).holds(TextUse::condition),
    MEMBER(disallowIf).holds(TextUse::condition),
    MEMBER(durationMinutes),
    MEMBER(cooldownMinutes),
    MEMBER(maxBuy),
    MEMBER(deferrable),
    MEMBER(deferMinutes),
    MEMBER(extraData))

RECORD_LAYOUT(MonthCardInfo,
    MEMBER(monthCardId).required(),
    MEMBER(productId).refersTo<ProductInfo>(),
    MEMBER(subscriptionId),
    MEMBER(dailyRewards).holds(TextUse::item),
    MEMBER(mailTitle),
    MEMBER(hidden))

RECORD_LAYOUT(DailyProductCostInfo,
    MEMBER(index),
    MEMBER(costs).holds(TextUse::item),
    MEMBER(rewards).holds(TextUse::item))

RECORD_LAYOUT(DailyProductInfo,
    MEMBER(id).required(),
    MEMBER(dailyMaxBuy),
    MEMBER(repeating),
    MEMBER(costInfos),
    MEMBER(displayName),
    MEMBER(description),
    MEMBER(iconName).holds(TextUse::sprite),
    MEMBER(extraData))

RECORD_LAYOUT(ShopRefreshSlotInfo,
    MEMBER(index),
    MEMBER(productDropPoolId).refersTo<ShopProductDropPoolInfo>(),
    MEMBER(productRollOrder),
    MEMBER(unlockCondition).holds(TextUse::condition))

RECORD_LAYOUT(ShopRefreshInfo,
    MEMBER(shopId).required(),
    MEMBER(refreshHours),
    MEMBER(refreshResetStackables).holds(TextUse::item),
    MEMBER(refreshCosts).holds(TextUse::item),
    MEMBER(slotInfos),
    MEMBER(advertisementId))

RECORD_LAYOUT(ShopProductDropPoolDropInfo, MEMBER(portion), MEMBER(index), MEMBER(productId).refersTo<ProductInfo>())

RECORD_LAYOUT(ShopProductDropPoolInfo, MEMBER(dropPoolId).required(), MEMBER(dropInfos))
// clang-format on

} // namespace ZuGameEngine

// Emits the members of RecordTexts that its header only declares, such as the copy constructor,
// the destructor, blank and write, for this one type. They need the complete Texts, which
// currency_texts.h supplies above. Sources that see only the forward declaration in
// currency_info.h can still copy and destroy a CurrencyInfo, because they link against the code
// made here; without this line those uses would fail to link. It stands outside the namespace, so
// the names are written in full.
template class ZuGameEngine::RecordTexts<ZuGameEngine::CurrencyInfo::Texts>;
// EnergyInfo::Texts has the same two fields as CurrencyInfo::Texts but is a distinct type, so the
// instantiation above does not cover it. Copying or destroying an EnergyInfo needs this one.
template class ZuGameEngine::RecordTexts<ZuGameEngine::EnergyInfo::Texts>;
// An explicit instantiation may be defined only once in a program, so keep this one beside the
// record's layout and do not repeat it in another source that includes gacha_texts.h.
template class ZuGameEngine::RecordTexts<ZuGameEngine::GachaInfo::Texts>;
// A further record in this source that gains a Texts struct needs three things together: the
// include of the header defining the struct, TEXT_MEMBER entries in its layout, and its own line
// here.
template class ZuGameEngine::RecordTexts<ZuGameEngine::GachaGroupInfo::Texts>;
