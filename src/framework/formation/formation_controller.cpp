/*
 * Keeps formations by key and page, in memory and in the save. load reads the page levels first,
 * then the saved formations, then fills each unlocked page still missing with the default, and
 * subscribes the write-back last. From then on saveFormation and upgradeFormationPages check their
 * input, call the service and change the live maps, and the events that go with this carry the
 * change to the save. A player without heroes gets defaults without a leader, which are completed
 * when the first hero arrives.
 */
#include "framework/formation/formation_controller.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/collections.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/exceptions.h"
#include "framework/highest_score/highest_score_controller.h"
#include "framework/levels/level_helper.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/level_table_info.h"

#include <algorithm>
#include <fmt/format.h>

namespace ZuGameEngine {

namespace {

namespace UserDataKey {
// formationPageLevelRecords and formations are sections inside the formationPresets record;
// latestFormations is a collection of its own, whose records are told apart by missionId.
constexpr const char* formationPresets = "formationPresets";
constexpr const char* formationPageLevelRecords = "formationPageLevelRecords";
constexpr const char* formations = "formations";
constexpr const char* latestFormations = "latestFormations";
constexpr const char* missionId = "missionId";
} // namespace UserDataKey

// Also the number of blank slots that defaultFormation puts before the leader, so the two have to
// agree.
constexpr int defaultLeaderIndex = 3;

struct DummyFormationService final : IFormationService {
    Future<> saveFormation(const FormationRecord&, int, const std::string&) override { return {}; }
    Future<LevelRecord> upgradeFormationPages() override { return {}; }
};

void storePreset(const UserData& data, const char* section, const std::string& name, const Json& value) {
    data.editLocalSingletonRecord(UserDataKey::formationPresets, [&](Json& presets) {
        if (!presets[section].isObject())
            presets[section] = Json::object();
        presets[section].set(name, value);
    });
}

} // namespace

std::unique_ptr<IFormationService> IFormationService::createDefault() {
    return std::make_unique<DummyFormationService>();
}

FormationController::FormationController()
    : pageLevels(MutableMap<std::string, LevelRecord>::create()),
      latestFormations(MutableMap<std::string, FormationRecord>::create()),
      ownedHeroes(MutableSeq<std::string>::create()),
      formationStored(std::make_unique<SmartEvent<std::string, int, FormationRecord>>()) {}

FormationController::~FormationController() = default;

void FormationController::clear() {
    latestFormations->clear();
    // The page maps are emptied but stay in groups, so a map handed out by getFormationGroup is
    // still the live one after the next load.
    for (const auto& [key, pages] : groups)
        pages->clear();
    pageLevels->clear();
}

MapPtr<std::string, LevelRecord> FormationController::formationPageLevelRecordMap() const {
    return pageLevels;
}
MapPtr<std::string, FormationRecord> FormationController::latestFormationMap() const {
    return latestFormations;
}

void FormationController::load(const UserData& data) {
    if (data.isLocalUserDataExist() && !data.isSingletonRecordExist(UserDataKey::formationPresets))
        data.setLocalSingletonRecord(UserDataKey::formationPresets,
                                     Json::object({{UserDataKey::formationPageLevelRecords, Json::object()},
                                                   {UserDataKey::formations, Json::object()}}));
    const Json presets = data.getSingletonRecord(UserDataKey::formationPresets).value_or(Json::object());
    if (const Json* stored = presets.find(UserDataKey::formationPageLevelRecords); stored && stored->isObject())
        loadPageLevels(*stored);
    // Every team's open pages are known before its formations come back: over a soft restart the home screen hears
    // them come and asks how many pages are open.
    for (const FormationPageLevelInfo& info : FormationPageLevelInfo::manager().values()) {
        if (!pageLevels->containsKey(info.formationKey))
            pageLevels->add(info.formationKey, LevelRecord(info.levelTable));
    }
    if (const Json* stored = presets.find(UserDataKey::formations); stored && stored->isObject())
        loadFormations(*stored);

    // Runs after the saved formations are in, so the default goes only to pages that the save left
    // out or whose formation was rejected.
    for (const FormationPageLevelInfo& info : FormationPageLevelInfo::manager().values())
        ensureFormationPage(info.formationKey, getUnlockedFormationPage(info.formationKey));
    for (const Json& stored : data.getRecordCollection(UserDataKey::latestFormations))
        latestFormations->upsert(stored.getString(UserDataKey::missionId), Protocol::fromJson<FormationRecord>(stored));

    // Subscribed after the maps are filled, so what this load puts into them does not go back to
    // the save through these subscriptions.
    writeBackChanges(data);
    if (ownedHeroes->empty())
        regs() +=
            ownedHeroes->onAdded().subscribeOnce([this](int, const std::string&) { completeDefaultFormations(); });
}

void FormationController::loadPageLevels(const Json& stored) {
    for (const auto& [key, value] : stored.asObject()) {
        auto record = Protocol::fromJson<LevelRecord>(value);
        const LevelTableInfo* table = LevelTableInfo::manager().tryGetValue(record.levelTableId);
        if (!table || table->levelInfos.empty()) {
            LogUtil::logWarning("Skipped the formation pages of an unknown level table: " + key);
            continue;
        }
        // An index beyond the table's end is pulled back: a stored 9 with a maxLevelIndex() of 4
        // becomes 4, and a negative one becomes 0.
        record.levelIndex = std::clamp(record.levelIndex, 0, table->maxLevelIndex());
        pageLevels->upsert(key, record);
    }
}

void FormationController::loadFormations(const Json& stored) {
    for (const auto& [name, value] : stored.asObject()) {
        // The key may hold underscores itself, so the last one is taken: night_raid_2 gives the
        // key night_raid and page 2. A name without an underscore, or with no number after it, has
        // no page and is dropped.
        const std::size_t separator = name.rfind('_');
        const auto page = separator == std::string::npos ? std::nullopt : tryParseInt(name.substr(separator + 1));
        const FormationRecord formation = withOwnedHeroes(Protocol::fromJson<FormationRecord>(value), name);
        if (page && formation.isFormationValid())
            pagesOf(name.substr(0, separator)).upsert(*page, formation);
    }
}

/// A hero that the player does not have, such as one that only a newer version knows (whose record this one keeps in
/// the save but leaves out), leaves its slot empty, as no battle can field it; a team that loses its leader so is led
/// by its first hero left. The saved formation keeps the hero until the team is changed. The heroes are read before the
/// formations, so none yet means a player who has none.
FormationRecord FormationController::withOwnedHeroes(FormationRecord formation, std::string_view name) const {
    if (ownedHeroes->empty())
        return formation;
    for (std::string& id : formation.characters) {
        if (!isBlank(id) && ownedHeroes->indexOf(id) < 0) {
            LogUtil::logWarning(
                fmt::format("The formation {} leaves out {}, a hero that the player does not have", name, id));
            // The slot is blanked and not erased, so the other heroes keep their places and
            // leaderIndex still points to the same slot.
            id.clear();
        }
    }
    const auto& slots = formation.characters;
    // With the slots {blank, a, blank, b} and leader 3, losing b makes slot 1 the leader. If no
    // hero is left, or one stands twice, the formation stays invalid and loadFormations drops it.
    if (!formation.isFormationValid()) {
        if (const auto first = std::ranges::find_if_not(slots, isBlank); first != slots.end())
            formation.leaderIndex = static_cast<int>(first - slots.begin());
    }
    return formation;
}

void FormationController::writeBackChanges(const UserData& data) {
    // Each callback keeps its own copy of data, as the reference passed in need not outlive this
    // call. Page levels are written when they are updated, not when they are added.
    writeBack(pageLevels->onUpdated().subscribe([data](const std::string& key, const LevelRecord& record, const auto&) {
        storePreset(data, UserDataKey::formationPageLevelRecords, key, Protocol::toJson(record));
    }));
    writeBack(formationStored->subscribe([data](const std::string& key, int page, const FormationRecord& formation) {
        storePreset(data, UserDataKey::formations, key + "_" + std::to_string(page), Protocol::toJson(formation));
    }));
    // The trailing pack lets one lambda serve both subscriptions, whatever further arguments they
    // pass. missionId goes into the record because load reads the key from there.
    const auto storeLatest = [data](const std::string& missionId, const FormationRecord& formation, const auto&...) {
        Json record = Protocol::toJson(formation);
        record.set(UserDataKey::missionId, missionId);
        data.setLocalRecordToCollection(UserDataKey::latestFormations, missionId, std::move(record),
                                        keyMember(UserDataKey::missionId));
    };
    writeBack(latestFormations->subscribe(storeLatest, {}, storeLatest));
}

FormationRecord FormationController::defaultFormation() const {
    // Three blank slots come first and the first hero is pushed behind them, into slot 3, where
    // leaderIndex points. Without a hero there are just three slots and index 3 lies past the end,
    // so isFormationValid is false and completeDefaultFormations can find the page.
    FormationRecord formation{std::vector<std::string>(defaultLeaderIndex), defaultLeaderIndex};
    if (!ownedHeroes->empty())
        formation.characters.push_back(ownedHeroes->at(0));
    return formation;
}

void FormationController::completeDefaultFormations() {
    for (const auto& [key, pages] : groups) {
        for (const auto& [page, formation] : pages->entries()) {
            // Loaded and saved formations are checked before they reach a page, so an invalid one
            // here is a default made without a hero. The update goes to the live page and does not
            // fire formationStored.
            if (!formation.isFormationValid())
                pages->update(page, defaultFormation());
        }
    }
}

MutableMap<int, FormationRecord>& FormationController::pagesOf(const std::string& key) {
    auto& pages = groups[key];
    if (!pages)
        pages = MutableMap<int, FormationRecord>::create();
    return *pages;
}

MapPtr<int, FormationRecord> FormationController::getFormationGroup(const std::string& key) {
    pagesOf(key);
    return groups.at(key);
}

void FormationController::storeFormation(const std::string& key, int page, const FormationRecord& formation) {
    // Page maps are made on demand and do not know their key, so the write-back listens to this
    // one event, which carries both key and page.
    formationStored->fire(key, page, formation);
    pagesOf(key).upsert(page, formation);
}

void FormationController::ensureFormationPage(const std::string& key, int unlockedPage) {
    // With pages 1 and 3 held and 4 unlocked, pages 2 and 4 get the default. With 0 unlocked the
    // loop does not run.
    for (int page = START_FORMATION_PAGE; page <= unlockedPage; ++page) {
        if (!pagesOf(key).containsKey(page))
            storeFormation(key, page, defaultFormation());
    }
}

int FormationController::getUnlockedFormationPage(const std::string& key) const {
    if (const auto record = pageLevels->tryGetValue(key))
        return record->level();
    LogUtil::logError("Formation Page Level Record Not Found: " + key);
    return 0;
}

Validation<> FormationController::saveFormation(const FormationRecord& formation, int page, const std::string& key) {
    // The checks go from the record itself to the page and then to the key's slots; a refusal at
    // any of them leaves service, maps and statistics untouched.
    if (!formation.isFormationValid())
        return SanityCheckException::create(ErrorMessage::INVALID_FORMATION);
    if (page < START_FORMATION_PAGE || page > getUnlockedFormationPage(key))
        return SanityCheckException::create(ErrorMessage::INVALID_FORMATION_PAGE);
    if (fitCheck) {
        if (std::string refusal = fitCheck(key, formation); !refusal.empty())
            return SanityCheckException::create(std::move(refusal));
    }

    return ZuFeatureProcessException::guard([this, formation, page, key] {
        ServiceManager::getService<IFormationService>()->saveFormation(formation, page, key);
        storeFormation(key, page, formation);
        int unitCount = 0;
        for (const std::string& id : formation.characters) {
            if (!isBlank(id)) {
                StatisticsController::instance().useFeature(StatisticKeys::assignCharacter(id));
                ++unitCount;
            }
        }
        HighestScoreController::instance().updateHighestScore("FormationUnitCount-" + key, unitCount);
    });
}

std::optional<StackableList> FormationController::tryGetNextFormationPage(const std::string& key) const {
    const LevelRecord record = pageLevels->at(key);
    if (record.isMaxLevel())
        return std::nullopt;
    return LevelHelper::wrapAs<StackableCostLevelUpgradeInfo>(record.levelInfo()).costsToNextLevel();
}

Validation<> FormationController::upgradeFormationPages(const std::string& key) {
    const auto price = tryGetNextFormationPage(key);
    if (!price)
        return SanityCheckException::create(ErrorMessage::MAX_LEVEL_REACHED);
    const auto costs = CostHelper::validateEnoughCosts(*price);
    if (costs.hasException())
        return SanityCheckException::create(costs.exception());

    return ZuFeatureProcessException::guard([&] {
        ServiceManager::getService<IFormationService>()->upgradeFormationPages();
        // A copy is raised and put back with update, which is what the write-back hears. The
        // deduction comes before that, so if paying throws, the page level stays as it was.
        LevelRecord record = pageLevels->at(key);
        record.incrementLevelIndex();
        InventoryController::instance().deductStackableItems(costs.value());
        pageLevels->update(key, record);
        StatisticsController::instance().spendCosts(costs.value());
        StatisticsController::instance().useFeature(StatisticKeys::upgradeFormationPages);
        ensureFormationPage(key, record.level());
    });
}

void FormationController::setLatestFormation(const std::string& missionId, const FormationRecord& formation) {
    // The formation is not checked for validity here. The upsert also stores it, through the
    // subscription made in writeBackChanges.
    latestFormations->upsert(missionId, formation);
}

ZU_SINGLETON_ACCESSORS(FormationController)

} // namespace ZuGameEngine
