/*
 * Turns the codex table into one record per reward, pays the rewards out and keeps the best
 * claimed step of each track as a bonus. Loading takes the stored records first and then fills in
 * the table's rewards that have none. A claim, single or as part of a whole set, runs through
 * claimCodexReward, which counts a statistic under the record's own key before it touches the two
 * sets. Changes to the record set reach the monitor, which turns the notification dots on and off.
 */
#include "game/features/codex/codex_controller.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/codex_info.h"

namespace Kelvo::Marchfall {
namespace {

const CodexCharacterInfo* findHero(const std::string& codexId, const std::string& characterId) {
    return CodexCharacterInfo::manager().tryGetValue(codexId, characterId);
}

// Gives null for a null hero, so the result of findHero can be passed straight in. The pointer
// leads into the hero's own reward list and owns nothing; should two rewards share type and order,
// the first one wins.
const CodexRewardInfo* findReward(const CodexCharacterInfo* hero, const std::string& type, int order) {
    if (!hero)
        return nullptr;
    const auto found = std::ranges::find_if(
        hero->rewards, [&](const CodexRewardInfo& reward) { return reward.type == type && reward.order == order; });
    return found == hero->rewards.end() ? nullptr : &*found;
}

// Drops a bonus whose hero has left the table. The step itself is not checked here: a bonus whose
// step is gone is kept, and modifier() then gives an empty string for it.
std::optional<CodexModifierRecord> decodeModifier(const Json& json) {
    const auto record = Protocol::fromJson<CodexModifierRecord>(json);
    return findHero(record.codexId, record.characterId) ? std::optional(record) : std::nullopt;
}

// Writes the record's key a second time under "id", ahead of the described members, which keep it
// as codexRecordId too.
Json encodeRecord(const CodexRecord& record) {
    Json json = Json::object({{"id", record.codexRecordId}});
    const Json members = Protocol::toJson(record);
    for (const auto& [name, value] : members.asObject())
        json.set(name, value);
    return json;
}

} // namespace

// Returns a reference, so unlike rewardInfo() it cannot report a missing row as null: codexId has
// to name one that exists.
const CodexInfo& CodexRecord::codexInfo() const {
    return CodexInfo::manager().at(codexId);
}

const CodexRewardInfo* CodexRecord::rewardInfo() const {
    return findReward(findHero(codexId, characterId), type, order);
}

std::string CodexModifierRecord::modifier() const {
    const CodexRewardInfo* reward = findReward(findHero(codexId, characterId), modifierType, order);
    return reward ? reward->modifier : "";
}

// Both sets take their key from a member of the record, so an upsert with the same id replaces the
// old row instead of adding a second one.
CodexController::CodexController()
    : codexModifierSet(KeyedSet<std::string, CodexModifierRecord>::create(&CodexModifierRecord::codexModifierId)),
      codexRecordSet(KeyedSet<std::string, CodexRecord>::create(&CodexRecord::codexRecordId)) {}

void CodexController::load(const UserData& data) {
    persist(data, codexModifierSet,
            {"codexModifier", keyMember("codexModifierId"), decodeModifier,
             [](const CodexModifierRecord& record) { return Protocol::toJson(record); }});

    // The decoder is left empty because these records are not simply decoded: the callback below
    // passes them through addRecord, which gives them their objective.
    const RecordCollection<CodexRecord> stored{"codex", keyMember("codexRecordId"), {}, encodeRecord};
    emptyOnClear(codexRecordSet);
    loadRecords(data, stored.key, stored.recordKeyFn, [this](const Json& json) {
        const auto record = Protocol::fromJson<CodexRecord>(json);
        // Only the hero is checked. A record whose hero remains but whose reward is gone still
        // enters the set, without an objective, and addRecord logs it.
        const bool isKnown = findHero(record.codexId, record.characterId) != nullptr;
        if (isKnown)
            addRecord(record);
        return isKnown;
    });
    // Runs after the stored records are in, since addRecord skips a key that is already there. The
    // other way round, new rows would be made first and then overwritten by the stored ones.
    for (const CodexCharacterInfo& hero : CodexCharacterInfo::manager().values()) {
        for (const CodexRewardInfo& reward : hero.rewards)
            addRecord(hero.codexId, hero.characterId, reward);
    }
    writeBackRecords(data, codexRecordSet, stored);
}

MapPtr<std::string, CodexModifierRecord> CodexController::codexModifierMap() const {
    return codexModifierSet;
}
MapPtr<std::string, CodexRecord> CodexController::codexRecordSetMap() const {
    return codexRecordSet;
}

void CodexController::clear() {
    disposeAll(codexRecordSet);
}

// Taken by value, as the objective is attached to this copy before it goes into the set. Without a
// table reward the record is still stored, but with no objective made here.
void CodexController::addRecord(CodexRecord record) {
    if (const CodexRewardInfo* reward = record.rewardInfo())
        record.makeObjective(reward->objective);
    else
        LogUtil::logError("codexRewardInfo is null. codexId: " + record.codexId +
                          ",  characterId: " + record.characterId);
    // A record already marked completed is not watched any more, so a later fall below the goal
    // does not reset its mark.
    if (record.objective && !record.isCompleted) {
        // Captures the id rather than the record, because the set holds its own copy and may have
        // replaced it by the time this runs. The key is looked up first, as the row may be gone by
        // then.
        record.registerObjective([this, id = record.codexRecordId](bool completed) {
            if (codexRecordSet->containsKey(id))
                codexRecordSet->update(id, [completed](CodexRecord& next) { next.isCompleted = completed; });
        });
    }
    codexRecordSet->upsert(record);
}

/// Unless the reward has a record already.
void CodexController::addRecord(const std::string& codexId, const std::string& characterId,
                                const CodexRewardInfo& info) {
    const std::string key = getCodexRecordKey(codexId, characterId, info);
    // Filled by position: the empty braces are the Achievement base, and the rest follow the order
    // in which CodexRecord declares its fields. Reordering those fields would mix up the ids
    // without an error from the compiler. The claimed flag is read from the statistics, so a
    // reward claimed earlier starts out as claimed.
    if (!codexRecordSet->containsKey(key))
        addRecord({{}, isCodexRewardClaimed(key), key, codexId, characterId, info.type, info.order});
}

MapPtr<std::string, CodexRecord> CodexController::getCodexRecordMap(const std::string& codexId) const {
    // The id is captured by value, since the returned map can outlive the caller's string.
    return codexRecordSet->filterBy([codexId](const CodexRecord& record) { return record.codexId == codexId; });
}

// One string serves both as the record's id and as the statistic that counts its claim. A change
// in its form would leave earlier claims uncounted and stored records under keys nobody looks up.
std::string CodexController::getCodexRecordKey(const std::string& codexId, const std::string& characterId,
                                               const CodexRewardInfo& info) {
    return StatisticKeys::claimCodexReward(codexId, characterId, info.type, info.order);
}

bool CodexController::isCodexRewardClaimed(const std::string& codexRecordKey) {
    return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature, codexRecordKey) >
           0;
}

Registration CodexController::registerOnCodexClaimed(const std::string& codexRecordKey,
                                                     std::function<void(bool)> callback) {
    // Turns the count into the same yes or no as isCodexRewardClaimed: 0 gives false, 1 or more
    // gives true.
    return StatisticsController::instance()
        .getStatisticsMap(StatisticsType::Statistics_UseFeature)
        ->monitor(codexRecordKey, [callback](const std::string&, double count, double) { callback(count > 0); });
}

// Refuses in a fixed order: already claimed, hero not unlocked, objective not met. The objective
// is made anew from the table, so the answer rests on the present state and not on the record's
// completed mark.
Validation<RewardData> CodexController::claimCodexReward(const std::string& codexId, const std::string& characterId,
                                                         const CodexRewardInfo& info) {
    const std::string key = getCodexRecordKey(codexId, characterId, info);
    if (isCodexRewardClaimed(key))
        return SanityCheckException::create(ErrorMessage::CODEX_REWARD_ALREADY_CLAIMED);
    if (!CharacterGalleryController::instance().isCharacterUnlocked(characterId))
        return SanityCheckException::create(ErrorMessage::CODEX_REWARD_CHARACTER_NOT_OWNED);
    if (!ConditionFactory::makeCondition(info.objective)->isCompleted())
        return SanityCheckException::create(ErrorMessage::CODEX_REWARD_CONDITION_NOT_COMPLETED);

    // The ids are copied, as the caller's may be those of a record that is replaced here.
    return ZuFeatureProcessException::guard([this, key, codexId, characterId, &info] {
        // The rewards are settled once and the same ones are dispatched and returned, so what the
        // caller shows is what was given.
        RewardData rewards = RewardData::predictReward({info.reward});
        RewardDispatcher::dispatch(rewards);
        // Comes after the dispatch, so a dispatch that throws leaves the reward unclaimed. It
        // comes before addRecord, so that a record first made there already reads the raised
        // count.
        StatisticsController::instance().useFeature(key);
        raiseModifier(codexId, characterId, info);
        // Does nothing when the record exists; otherwise it makes the row that the update below
        // needs.
        addRecord(codexId, characterId, info);
        codexRecordSet->update(key, [](CodexRecord& record) { record.isClaimed = true; });
        return rewards;
    });
}

void CodexController::raiseModifier(const std::string& codexId, const std::string& characterId,
                                    const CodexRewardInfo& info) {
    // The step is left out of the id, so all steps of a track share one row.
    const std::string id = codexId + "-" + characterId + "-" + info.type;
    // The bonus can rise but not fall, whatever the order of claims. With step 2 held, claiming
    // step 3 replaces it, while claiming step 1 afterwards changes nothing.
    if (const auto held = codexModifierSet->tryGetValue(id); !held || held->order < info.order)
        codexModifierSet->upsert({id, codexId, characterId, info.type, info.order});
}

Future<RewardData> CodexController::claimAllCodexSetRewards(const std::string& codexId) {
    // Works on a copy of the records, since each claim below changes the set.
    std::vector<CodexRecord> claimable = codexRecordSet->valueList();
    std::erase_if(claimable,
                  [&](const CodexRecord& r) { return r.codexId != codexId || !r.isCompletedButNotClaimed(); });
    if (claimable.empty())
        return SanityCheckException::reject<RewardData>(ErrorMessage::NO_CLAIMABLE_ITEM);

    // Collects what the single claims return. If all of them are passed over or refused, the
    // result holds no items but is still a success, unlike the rejection above for having nothing
    // to claim.
    return Future<RewardData>(ZuFeatureProcessException::guard([&] {
        GameItemList received;
        for (const CodexRecord& record : claimable) {
            const CodexCharacterInfo* hero = findHero(record.codexId, record.characterId);
            const CodexRewardInfo* reward = findReward(hero, record.type, record.order);
            if (!reward) {
                LogUtil::logError(std::string(hero ? "codexRewardInfo" : "characterInfo") +
                                  " is null. codexId: " + record.codexId + ",  characterId: " + record.characterId);
                continue;
            }
            // A step stays lit once reached, but a level reset can put its hero below it again, as its row shows:
            // it is passed over here rather than refused, which would be taken for a fault of the screens.
            if (!ConditionFactory::makeCondition(reward->objective)->isCompleted())
                continue;
            // A refused claim adds nothing, and the others go on.
            const auto claim = claimCodexReward(record.codexId, record.characterId, *reward);
            if (!claim.hasException())
                received.insert(received.end(), claim.value().begin(), claim.value().end());
        }
        return RewardData(std::move(received));
    }));
}

CodexController::Monitor::Monitor() {
    const auto setDot = [](const CodexRecord& record, bool isLit) {
        setNotice(NotificationPath::getCodexCharacterTypeOrderPath(record.codexId, record.characterId, record.type,
                                                                   std::to_string(record.order)),
                  isLit);
    };
    // The trailing pack lets one lambda serve the loop below, which passes a key and a record, and
    // both of the subscription's slots that may pass more.
    const auto show = [setDot](const std::string&, const CodexRecord& record, const auto&...) {
        setDot(record, record.isCompletedButNotClaimed());
    };
    const auto records = instance().codexRecordSet;
    // Sets the dots for the rows already present; the subscription takes care of later changes,
    // and puts out the dot of a removed record.
    for (const auto& [id, record] : records->entries())
        show(id, record);
    registrations() += records->subscribe(
        show, [setDot](const std::string&, const CodexRecord& old) { setDot(old, false); }, show);
}

ZU_SINGLETON_ACCESSORS(CodexController)

} // namespace Kelvo::Marchfall
