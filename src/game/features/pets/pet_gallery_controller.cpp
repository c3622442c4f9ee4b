/*
 * Keeps the owned pets in a set keyed by template id and the active pet in a sequence of its own,
 * and saves both in one player record. An upgrade is checked and priced first, then applied to a
 * clone that replaces the old item in the set. That replacement drives the rest: one listener
 * saves the pet, and another puts the new item into the active slot if the pet is active. Loading
 * must finish before these listeners are attached.
 */
#include "game/features/pets/pet_gallery_controller.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/json/json.h"
#include "core/log.h"
#include "core/observable/collections.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/exceptions.h"
#include "framework/highest_score/highest_score_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/info/pet_info.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall {
namespace {

// Loading and both write-backs use this key, so changing it would cut players off from their
// stored galleries.
constexpr const char* galleryKey = "petGallery";

// The default service does nothing and returns default futures; the level and star changes are
// made by the controller itself.
struct DummyPetService final : IPetService {
    Future<> upgradePetLevel(const std::string&, int) override { return {}; }
    Future<> advancePetStar(const std::string&) override { return {}; }
};

/// Null for a pet that the tables no longer know.
PetItemPtr readPet(const std::string& petId, const Json& stored) {
    // A pet missing from the table and a KeyNotFoundException during conversion both end in the
    // warning and a null, so one outdated pet does not stop the others from loading. Other
    // exceptions pass through.
    try {
        if (PetInfo::manager().containsKey(petId))
            return itemAs<PetItem>(GameItemFactory::convert(stored));
    } catch (const KeyNotFoundException&) {
    }
    LogUtil::logWarning(fmt::format("Skipping the unknown record \"{}\" of \"{}\"", petId, galleryKey));
    return nullptr;
}

} // namespace

std::unique_ptr<IPetService> IPetService::createDefault() {
    return std::make_unique<DummyPetService>();
}

std::vector<const PetInfo*> PetGalleryController::listCollectiblePets() {
    std::vector<const PetInfo*> pets;
    // The loop binds by reference so that the collected addresses point at the rows themselves and
    // not at a loop variable.
    for (const PetInfo& info : PetInfo::manager().values())
        if (!info.hidden)
            pets.push_back(&info);
    return pets;
}

PetGalleryController::PetGalleryController()
    : petSet(KeyedSet<std::string, PetItemPtr>::create(&PetItem::templateId)),
      activePet(MutableSingleSeq<PetItemPtr>::create()), activePetRemoved(std::make_unique<SmartEvent<>>()),
      petLevelMaxed(std::make_unique<SmartEvent<PetItemPtr>>()) {}

PetGalleryController::~PetGalleryController() = default;

// The order matters. The gallery is filled before the write-backs are attached, so loading does
// not save what was just read, and before the last listener, so it does not equip anything either.
void PetGalleryController::load(const UserData& data) {
    emptyOnClear(petSet);
    if (const std::optional<Json> record = data.getSingletonRecord(galleryKey))
        loadGallery(*record);
    writeBackGallery(data);
    // An upgrade puts a new item under the same id, and equip then swaps it in for the outdated
    // one. A null pet means that it left the set, so the active slot is emptied and the removal
    // event fires.
    regs() += petSet->onAnyChange([this](const std::string& id, const PetItemPtr& pet, const PetItemPtr&) {
        if (isActive(id) && pet)
            equip(pet);
        else if (isActive(id))
            tryRemoveActivePet();
    });
}

MapPtr<std::string, PetItemPtr> PetGalleryController::petMap() const {
    return petSet;
}

void PetGalleryController::loadGallery(const Json& record) {
    if (const Json* pets = record.find("pets"); pets && pets->isObject()) {
        for (const auto& [id, stored] : pets->asObject()) {
            if (const PetItemPtr pet = readPet(id, stored))
                petSet->upsert(pet);
        }
    }
    // Runs after the pets are in the set, because the record stores only the active pet's id. If
    // that pet was skipped, the slot stays empty. Setting the content directly leaves the highest
    // score untouched, unlike equip.
    if (const PetItemPtr pet = petSet->valueOr(record.getString("activePet")))
        activePet->setContent(pet);
}

void PetGalleryController::writeBackGallery(const UserData& data) {
    // Each change rewrites only the entry of the pet concerned. Removal goes through find, so
    // nothing is touched when the record has no pets yet.
    writeBack(petSet->onAnyChange([data](const std::string& id, const PetItemPtr& pet, const PetItemPtr&) {
        data.editLocalSingletonRecord(galleryKey, [&](Json& record) {
            if (pet)
                record["pets"][id] = pet->toJson();
            else if (Json* pets = record.find("pets"))
                pets->erase(id);
        });
    }));
    // Saves the id alone; the item's levels are already stored under "pets".
    writeBack(activePet->onAnyChange([this, data] {
        data.editLocalSingletonRecord(galleryKey, [this](Json& record) {
            if (activePet->hasContent())
                record.set("activePet", activePet->content()->templateId());
            else
                record.erase("activePet");
        });
    }));
}

// Empties the slot without firing activePetRemoved, unlike tryRemoveActivePet.
void PetGalleryController::clear() {
    activePet->unSet();
}

SingleSeqPtr<PetItemPtr> PetGalleryController::activePetSeq() const {
    return activePet;
}

bool PetGalleryController::isPetUnlocked(const std::string& petId) const {
    return petSet->containsKey(petId);
}

// Compares ids, not pointers: right after an upgrade the slot still holds the old item while the
// set already holds its clone, and the listener in load relies on the two matching.
bool PetGalleryController::isActive(const std::string& petId) const {
    return activePet->hasContent() && activePet->content()->templateId() == petId;
}

int PetGalleryController::getPetStarLevel(const std::string& petId) const {
    if (const PetItemPtr pet = petSet->valueOr(petId))
        return pet->level();
    LogUtil::logError(ErrorMessage::PET_NOT_OWNED);
    return -1;
}

// A pet that is already owned keeps its item and levels; the new one is dropped with a warning.
void PetGalleryController::addPet(const PetItemPtr& pet) {
    if (isPetUnlocked(pet->templateId()))
        LogUtil::logWarning("pet already unlocked");
    else
        petSet->add(pet);
}

// Ownership, an increment of at least 1 and the quote are checked before anything changes, so a
// refusal costs nothing. The whole increment is one purchase: 3 levels are quoted, applied and
// counted in the statistics together.
Validation<> PetGalleryController::upgradePetLevel(const std::string& petId, int levelInc) {
    const PetItemPtr pet = petSet->valueOr(petId);
    if (!pet)
        return SanityCheckException::create(ErrorMessage::PET_NOT_OWNED);
    if (levelInc < 1)
        return SanityCheckException::create(ErrorMessage::PET_INVALID_LEVEL_INC);
    const Quote quote = pet->quoteUpgrade(levelInc);
    if (!quote.isAllowed())
        return quote.error();

    return ZuFeatureProcessException::guard([&] {
        ServiceManager::getService<IPetService>()->upgradePetLevel(pet->templateId(), levelInc);
        const auto upgraded = pet->clone();
        upgraded->levelRecord.incrementLevelIndex(levelInc);
        storeUpgrade(upgraded, quote.costs, StatisticKeys::upgradePetLevel(upgraded->templateId()), levelInc);
        // Fires after the upgrade is stored, so a listener that looks in petMap finds the pet at
        // its maximum level.
        if (upgraded->levelRecord.isMaxLevel())
            petLevelMaxed->fire(upgraded);
    });
}

// Follows the same path as upgradePetLevel, but goes up exactly one star per call and fires no
// event of its own.
Validation<> PetGalleryController::advancePetStar(const std::string& petId) {
    const PetItemPtr pet = petSet->valueOr(petId);
    if (!pet)
        return SanityCheckException::create(ErrorMessage::PET_NOT_OWNED);
    const Quote quote = pet->quoteAdvanceStar();
    if (!quote.isAllowed())
        return quote.error();

    return ZuFeatureProcessException::guard([&] {
        ServiceManager::getService<IPetService>()->advancePetStar(pet->templateId());
        const auto advanced = pet->clone();
        advanced->starLevelRecord.incrementLevelIndex();
        storeUpgrade(advanced, quote.costs, StatisticKeys::advancePetStar(advanced->templateId()), 1);
    });
}

// Costs are deducted first, so if that throws, the pet is not upgraded and no statistics are
// counted. The upsert then triggers saving and, for the active pet, re-equipping.
void PetGalleryController::storeUpgrade(const PetItemPtr& pet, const StackableList& costs,
                                        const std::string& statisticKey, int count) {
    InventoryController::instance().deductStackableItems(costs);
    petSet->upsert(pet);
    StatisticsController::instance().spendCosts(costs);
    StatisticsController::instance().useFeature(statisticKey, count);
}

Validation<bool> PetGalleryController::equipActivePet(const std::string& petId) {
    const PetItemPtr pet = petSet->valueOr(petId);
    if (!pet)
        return SanityCheckException::create(ErrorMessage::PET_NOT_OWNED);
    // Equipping the active pet again is no error; false tells the caller that nothing changed.
    if (isActive(petId))
        return false;
    equip(pet);
    return true;
}

// Also runs when the active pet's item is replaced, so the same score of 1 may be reported
// repeatedly.
void PetGalleryController::equip(const PetItemPtr& pet) {
    activePet->setContent(pet);
    HighestScoreController::instance().updateHighestScore("AssignedPetCount", ASSIGNED_PET_COUNT);
}

bool PetGalleryController::tryRemoveActivePet() {
    if (!activePet->hasContent())
        return false;
    // The slot is emptied before the event fires, so listeners already see that no pet is active.
    activePet->unSet();
    activePetRemoved->fire();
    return true;
}

ZU_SINGLETON_ACCESSORS(PetGalleryController)

const Event<>& PetGalleryController::onActivePetRemoved() const {
    return *activePetRemoved;
}

const Event<PetItemPtr>& PetGalleryController::onPetLevelMaxed() const {
    return *petLevelMaxed;
}

} // namespace Kelvo::Marchfall
