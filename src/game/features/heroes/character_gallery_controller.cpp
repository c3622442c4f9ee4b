/*
 * Holds the player's heroes in one observable set and carries out what can be done with them:
 * upgrades, star advances, level resets, shard exchanges and story rewards. An action first checks
 * its conditions and returns a refusal without touching anything; the changes follow inside
 * `ZuFeatureProcessException::guard`. Heroes are not edited in place: an action clones the item,
 * changes the clone and upserts it, so that the set's observers learn of it. Costs go through the
 * inventory and are then reported to the statistics. The nested `Monitor` follows the same set to
 * light the star-advance dots.
 */
#include "game/features/heroes/character_gallery_controller.h"

#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/numbers/big_int.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/heroes/character_item.h"
#include "game/features/items/upgrade_costs.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"

namespace Kelvo::Marchfall {

namespace {

// Answers each call with a default future and does nothing else; the controller makes the changes
// to the player's data itself and does not wait for the service's future.
struct DummyCharacterService final : ICharacterService {
    Future<> upgradeCharacterLevel(const std::string&, int) override { return {}; }
    Future<> advanceCharacterStar(const std::string&) override { return {}; }
    Future<> resetCharacterLevel(const std::string&) override { return {}; }
    Future<> exchangeCharacterShards(const std::string&, int) override { return {}; }
    Future<> exchangeUniversalCharacterShards(const std::string&, int) override { return {}; }
};

ICharacterService& service() {
    return *ServiceManager::getService<ICharacterService>();
}

ErrorPtr refuse(std::string errorKey) {
    return SanityCheckException::create(std::move(errorKey));
}

std::string storyKey(const std::string& characterId) {
    return StatisticKeys::claimCharacterStory(characterId);
}

// Hands the rewards out and returns them, so that the caller can show what was received.
RewardData give(RewardData rewards) {
    RewardDispatcher::dispatch(rewards);
    return rewards;
}

// Does not check that the cost can be paid: both exchanges validate it before they come here.
RewardData trade(const StackableItemPtr& cost, const GameItemPtr& goods) {
    InventoryController::instance().deductStackableItem(cost);
    RewardData rewards = give(RewardData(goods));
    StatisticsController::instance().spendCost(*cost);
    return rewards;
}

} // namespace

std::unique_ptr<ICharacterService> ICharacterService::createDefault() {
    return std::make_unique<DummyCharacterService>();
}

// The pointers lead to the table's own records, so they must not be kept beyond them.
std::vector<const CharacterInfo*> CharacterGalleryController::listCollectibleCharacters() {
    std::vector<const CharacterInfo*> heroes;
    for (const CharacterInfo& info : CharacterInfo::manager().values())
        if (!info.hidden)
            heroes.push_back(&info);
    return heroes;
}

// The set is keyed by template id, so a hero is held once, whatever the number of copies drawn.
CharacterGalleryController::CharacterGalleryController()
    : characterSet(KeyedSet<std::string, CharacterItemPtr>::create(&CharacterItem::templateId)),
      characterAdded(std::make_unique<SmartEvent<CharacterItemPtr>>()),
      characterLevelMaxed(std::make_unique<SmartEvent<CharacterItemPtr>>()) {}

// Defaulted here, where `SmartEvent` is a complete type, as destroying the `unique_ptr` members
// requires.
CharacterGalleryController::~CharacterGalleryController() = default;

const Event<CharacterItemPtr>& CharacterGalleryController::onCharacterAdded() const {
    return *characterAdded;
}

const Event<CharacterItemPtr>& CharacterGalleryController::onCharacterLevelMaxed() const {
    return *characterLevelMaxed;
}

void CharacterGalleryController::load(const UserData& data) {
    // One description of the key, the record id and the JSON form serves both reading and writing
    // back, so the two cannot drift apart.
    const RecordCollection<CharacterItemPtr> stored{
        "characters", keyMember("templateId"), {}, [](const CharacterItemPtr& hero) { return hero->toJson(); }};
    emptyOnClear(characterSet);
    loadRecords(data, stored.key, stored.recordKeyFn, [this](const Json& record) {
        const CharacterInfo* info = CharacterInfo::manager().tryGetValue(record.getString("templateId"));
        // A hidden hero's record is not put into the set, yet the callback still returns true for
        // it; it returns false only for a template that the table lacks.
        if (info && !info->hidden)
            characterSet->upsert(itemAs<CharacterItem>(GameItemFactory::convert(record)));
        return info != nullptr;
    });
    writeBackRecords(data, characterSet, stored);
}

CharacterGalleryController::CharacterMap CharacterGalleryController::characterMap() const {
    return characterSet;
}

CharacterGalleryController::CharacterMap CharacterGalleryController::getCharacterGroup(CharacterType type) {
    // The filtered view is made on the first request and kept, so later callers with the same type
    // share it. The reference matters: assigning to `group` fills the cache entry.
    CharacterMap& group = characterTypeGroup[type];
    if (!group)
        group = characterSet->filterBy([type](const CharacterItemPtr& hero) { return hero->characterType() == type; });
    return group;
}

CharacterGalleryController::CharacterMap CharacterGalleryController::getCharacterGroup(CharacterClass characterClass) {
    CharacterMap& group = characterClassGroup[characterClass];
    if (!group)
        group = characterSet->filterBy(
            [characterClass](const CharacterItemPtr& hero) { return hero->characterClass() == characterClass; });
    return group;
}

bool CharacterGalleryController::isCharacterUnlocked(const std::string& characterId) const {
    return characterSet->containsKey(characterId);
}

// Null when the hero is not owned; callers test for that.
CharacterItemPtr CharacterGalleryController::tryGetCharacter(const std::string& characterId) const {
    return characterSet->valueOr(characterId);
}

void CharacterGalleryController::addCharacter(const CharacterItemPtr& character) {
    // The hero enters the set before the event fires, so a listener already finds it in the
    // gallery.
    characterSet->add(character);
    characterAdded->fire(character);
}

Validation<> CharacterGalleryController::upgradeCharacterLevel(const std::string& characterId, int levelInc) {
    const CharacterItemPtr hero = tryGetCharacter(characterId);
    if (!hero)
        return refuse(ErrorMessage::CHARACTER_NOT_OWNED);
    if (levelInc < 1)
        return refuse(ErrorMessage::CHARACTER_INVALID_LEVEL_INC);
    // The quote covers all `levelInc` levels at once, and its costs are the very ones deducted
    // below, so the price checked and the price paid are the same.
    const Quote quote = hero->quoteUpgrade(levelInc);
    if (!quote.isAllowed())
        return quote.error();

    return ZuFeatureProcessException::guard([&] {
        service().upgradeCharacterLevel(hero->templateId(), levelInc);
        // Whoever still holds the old item keeps seeing the old level; the set passes on the new
        // one.
        const auto upgraded = hero->clone();
        upgraded->levelRecord.incrementLevelIndex(levelInc);
        InventoryController::instance().deductStackableItems(quote.costs);
        characterSet->upsert(upgraded);
        StatisticsController::instance().spendCosts(quote.costs);
        StatisticsController::instance().useFeature(StatisticKeys::upgradeCharacterLevel(hero->templateId()), levelInc);
        // Fired last, when the set, the inventory and the statistics already show the new level.
        if (upgraded->levelRecord.isMaxLevel())
            characterLevelMaxed->fire(upgraded);
    });
}

Validation<> CharacterGalleryController::advanceCharacterStar(const std::string& characterId) {
    const CharacterItemPtr hero = tryGetCharacter(characterId);
    if (!hero)
        return refuse(ErrorMessage::CHARACTER_NOT_OWNED);
    const Quote quote = hero->quoteAdvanceStar();
    if (!quote.isAllowed())
        return quote.error();

    return ZuFeatureProcessException::guard([&] {
        service().advanceCharacterStar(hero->templateId());
        const auto advanced = hero->clone();
        // One star at a time, unlike levels, so the quote needs no amount.
        advanced->starLevelRecord.incrementLevelIndex();
        InventoryController::instance().deductStackableItems(quote.costs);
        characterSet->upsert(advanced);
        StatisticsController::instance().spendCosts(quote.costs);
        StatisticsController::instance().useFeature(StatisticKeys::advanceCharacterStar(hero->templateId()));
    });
}

const StackableList& CharacterGalleryController::characterResetLevelCosts() {
    // Decoded from the game settings on the first call and kept from then on; a later change of
    // the setting is not picked up.
    if (!resetLevelCosts)
        resetLevelCosts = GameItemFactory::decodeListAs<StackableItem>(
            GameSettingInfo::manager().getAsLines("characterResetLevelCosts"));
    return *resetLevelCosts;
}

RewardData CharacterGalleryController::getResetLevelRewards(const CharacterItem& character) {
    return RewardData(character.getSpentUpgradeCosts());
}

CharacterGalleryController::ResetQuote
CharacterGalleryController::quoteResetCharacterLevel(const std::string& characterId) {
    ResetQuote quote;
    const CharacterItemPtr hero = tryGetCharacter(characterId);
    if (!hero) {
        quote.refusal = ErrorMessage::CHARACTER_NOT_OWNED;
        return quote;
    }
    // A hero at level index 0 has nothing to give back. `isSanityFailure` is turned off for this
    // refusal, which `error()` can then tell apart.
    if (hero->levelRecord.levelIndex <= 0) {
        quote.refusal = ErrorMessage::CHARACTER_CANNOT_RESET;
        quote.isSanityFailure = false;
        return quote;
    }
    // Assigns the `Quote` part alone, so that the refund can be filled in separately. The refund
    // is set even when the costs are refused, which lets a screen show it anyway.
    static_cast<Quote&>(quote) = quoteCosts(characterResetLevelCosts());
    quote.refund = getResetLevelRewards(*hero);
    return quote;
}

Validation<RewardData> CharacterGalleryController::resetCharacterLevel(const std::string& characterId) {
    ResetQuote quote = quoteResetCharacterLevel(characterId);
    if (!quote.isAllowed())
        return quote.error();
    // Not null here: the quote is refused when the hero is not owned.
    const CharacterItemPtr hero = tryGetCharacter(characterId);
    return ZuFeatureProcessException::guard([&] {
        service().resetCharacterLevel(hero->templateId());
        const auto reset = hero->clone();
        // A new record on the same level table drops the levels gained; the stars stay, since the
        // rest comes from the clone.
        reset->levelRecord = LevelRecord(hero->levelRecord.levelTableId);
        characterSet->upsert(reset);
        InventoryController::instance().deductStackableItems(quote.costs);
        StatisticsController::instance().spendCosts(quote.costs);
        // The refund is handed out after the reset costs are taken, and is moved out of the quote,
        // which is not used again.
        return give(std::move(quote.refund));
    });
}

// Universal shards are kept by rarity: heroes of one rarity draw on the same currency.
CurrencyItemPtr CharacterGalleryController::createUniversalCharacterShardItem(const CharacterItem& character,
                                                                              int amount) {
    return ICurrencyItem::create(CurrencyIds::getUniversalShardId(character.rarity()), amount);
}

// Turns universal shards into the hero's own, one for one: an amount of 5 takes 5 and gives 5. It
// is meant for a hero who still lacks shards for the next level, so the checks refuse one at the
// maximum or with enough already.
Validation<RewardData> CharacterGalleryController::exchangeCharacterShards(const std::string& characterId, int amount) {
    const CharacterItemPtr hero = tryGetCharacter(characterId);
    if (!hero)
        return refuse(ErrorMessage::CHARACTER_NOT_OWNED);
    if (amount < 1)
        return refuse(ErrorMessage::INVALID_CHARACTER_SHARD_EXCHANGE_AMOUNT);
    if (hero->characterInfo().hidden)
        return refuse(ErrorMessage::CHARACTER_SHARD_EXCHANGE_NOT_AVAILABLE);
    if (hero->levelRecord.isMaxLevel())
        return refuse(ErrorMessage::MAX_LEVEL_REACHED);
    // Asked after the maximum-level check, so there is a next level whose shard cost can be looked
    // up.
    if (hero->getUpgradeShardCost()->hasEnough())
        return refuse(ErrorMessage::CHARACTER_SHARD_ENOUGH_TO_NEXT_LEVEL);
    const StackableItemPtr cost = createUniversalCharacterShardItem(*hero, amount);
    if (const auto enough = CostHelper::validateEnoughCost(cost); enough.hasException())
        return enough.exception();

    return ZuFeatureProcessException::guard([&] {
        service().exchangeCharacterShards(hero->templateId(), amount);
        return trade(cost, hero->shardOwner().shards(amount));
    });
}

// The way back, also one for one, and open only at the maximum level. `exchangeCharacterShards`
// refuses at that level, so a hero can never be exchanged in both directions at the same time.
Validation<RewardData> CharacterGalleryController::exchangeUniversalCharacterShards(const std::string& characterId,
                                                                                    int amount) {
    const CharacterItemPtr hero = tryGetCharacter(characterId);
    if (!hero)
        return refuse(ErrorMessage::CHARACTER_NOT_OWNED);
    if (amount < 1)
        return refuse(ErrorMessage::INVALID_CHARACTER_SHARD_EXCHANGE_AMOUNT);
    if (!hero->levelRecord.isMaxLevel())
        return refuse(ErrorMessage::MAX_LEVEL_NOT_REACHED);
    const StackableItemPtr cost = hero->shardOwner().shards(amount);
    if (const auto enough = CostHelper::validateEnoughCost(cost); enough.hasException())
        return enough.exception();

    return ZuFeatureProcessException::guard([&] {
        service().exchangeUniversalCharacterShards(hero->templateId(), amount);
        return trade(cost, createUniversalCharacterShardItem(*hero, amount));
    });
}

// There is no separate flag: a story counts as claimed once its use count is above 0. `claimStory`
// raises that count.
bool CharacterGalleryController::isStoryClaimed(const std::string& characterId) const {
    return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature,
                                                               storyKey(characterId)) > 0;
}

Registration CharacterGalleryController::registerOnStoryClaimed(const std::string& characterId,
                                                                std::function<void(bool)> callback) const {
    // Watches the same statistic that `isStoryClaimed` reads and passes on whether the count is
    // above 0, so both give the same answer.
    return StatisticsController::instance()
        .getStatisticsMap(StatisticsType::Statistics_UseFeature)
        ->monitor(storyKey(characterId),
                  [callback = std::move(callback)](const std::string&, double count, double) { callback(count > 0); });
}

Validation<RewardData> CharacterGalleryController::claimStory(const std::string& characterId) {
    if (isStoryClaimed(characterId))
        return refuse(ErrorMessage::CHARACTER_STORY_REWARD_ALREADY_CLAIMED);
    if (!isCharacterUnlocked(characterId))
        return refuse(ErrorMessage::CHARACTER_NOT_OWNED);
    const CharacterStoryInfo* story = CharacterStoryInfo::manager().tryGetValue(characterId);
    if (!story)
        return refuse(ErrorMessage::NOT_FOUND);

    return ZuFeatureProcessException::guard([&] {
        RewardData rewards = give(RewardData::predictReward(story->rewards));
        // Records the claim under the key that the check at the top reads, which is what makes a
        // second claim fail.
        StatisticsController::instance().useFeature(storyKey(story->characterId));
        return rewards;
    });
}

// The callback receives an id and looks the hero up again, so it works on the item that the
// gallery holds at that moment. For a hero no longer there it gets null, which ends the watch.
CharacterGalleryController::Monitor::Monitor()
    : heroChanged([this](const std::string& id) {
          setCharacterMonitoring(id, CharacterGalleryController::instance().tryGetCharacter(id));
      }) {
    const CharacterMap heroes = CharacterGalleryController::instance().characterMap();
    // Covers the heroes already owned; the subscription below takes care of later additions,
    // replacements and removals.
    for (const auto& [id, hero] : heroes->entries())
        setCharacterMonitoring(id, hero);
    registrations() += heroes->onAnyChange(
        [this](const std::string& id, const CharacterItemPtr&, const CharacterItemPtr&) { heroChanged.notice(id); });
}

void CharacterGalleryController::Monitor::setCharacterMonitoring(const std::string& characterId,
                                                                 const CharacterItemPtr& character) {
    const NoticePath path = NotificationPath::getCharacterGalleryAdvancePath(characterId);
    // The next star costs more of the same stacks: the watch on them goes on with the new amounts.
    if (character && !character->starLevelRecord.isMaxLevel())
        costWatches[characterId].watch(character->getAdvanceStarCosts(),
                                       [path](bool enough) { setNotice(path, enough); });
    else
        costWatches.erase(characterId);
    // Sets the dot for the present state. It also puts the dot out for a hero who is gone or at
    // the last star, because erasing the watch does not touch it.
    setNotice(path, character && character->canAdvanceStar());
}

ZU_SINGLETON_ACCESSORS(CharacterGalleryController)

} // namespace Kelvo::Marchfall
