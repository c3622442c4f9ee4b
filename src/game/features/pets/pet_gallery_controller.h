#pragma once

#include "core/events/fwd.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"
#include "game/features/pets/pet_item.h"

namespace Kelvo::Marchfall {

struct IPetService : IService {
    static std::unique_ptr<IPetService> createDefault();
    virtual Future<> upgradePetLevel(const std::string& petId, int levelInc) = 0;
    virtual Future<> advancePetStar(const std::string& petId) = 0;
};

/// The pets that the player owns, and the one of them that follows the heroes into battle.
class PetGalleryController final : public FeatureController {
public:
    static PetGalleryController& instance();
    static bool hasInstance();
    PetGalleryController(const PetGalleryController&) = delete;
    PetGalleryController& operator=(const PetGalleryController&) = delete;

    static constexpr int ASSIGNED_PET_COUNT = 1;

    PetGalleryController();
    ~PetGalleryController() override;

    MapPtr<std::string, PetItemPtr> petMap() const;
    /// The pets that the collection counts, in the table's order: all but the hidden ones.
    static std::vector<const PetInfo*> listCollectiblePets();
    /// Empty, or the very item that `petMap` holds for the active pet.
    SingleSeqPtr<PetItemPtr> activePetSeq() const;
    bool isPetUnlocked(const std::string& petId) const;
    /// The level number of the pet's level, not of its star, whatever the name says; -1, and an error in the log, for
    /// a pet that is not owned.
    int getPetStarLevel(const std::string& petId) const;

    void addPet(const PetItemPtr& pet);
    Validation<> upgradePetLevel(const std::string& petId, int levelInc);
    Validation<> advancePetStar(const std::string& petId);
    /// These two tell whether anything changed.
    Validation<bool> equipActivePet(const std::string& petId);
    bool tryRemoveActivePet();

    /// The battle restarts its stage on this. It does not fire for a soft restart.
    const Event<>& onActivePetRemoved() const;
    const Event<PetItemPtr>& onPetLevelMaxed() const;

private:
    void load(const UserData& data) override;
    void clear() override;
    void loadGallery(const Json& record);
    void writeBackGallery(const UserData& data);
    bool isActive(const std::string& petId) const;
    void equip(const PetItemPtr& pet);
    void storeUpgrade(const PetItemPtr& pet, const StackableList& costs, const std::string& statisticKey, int count);

    KeyedSetPtr<std::string, PetItemPtr> petSet;
    MutableSingleSeqPtr<PetItemPtr> activePet;
    // Held by pointer, so that the many sources that include this header need no event type.
    std::unique_ptr<SmartEvent<>> activePetRemoved;
    std::unique_ptr<SmartEvent<PetItemPtr>> petLevelMaxed;
};

} // namespace Kelvo::Marchfall
