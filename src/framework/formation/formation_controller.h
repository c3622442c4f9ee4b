#pragma once

#include "core/events/fwd.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/values/pair.h"
#include "framework/economy/fwd.h"
#include "framework/formation/formation_record.h"
#include "framework/levels/level_record.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <functional>
#include <map>
#include <memory>

namespace ZuGameEngine {

struct IFormationService : IService {
    static std::unique_ptr<IFormationService> createDefault();
    virtual Future<> saveFormation(const FormationRecord& formation, int page, const std::string& key) = 0;
    virtual Future<LevelRecord> upgradeFormationPages() = 0;
};

/// The player's saved formations. Each place to fight has a formation key, and each key some pages, numbered from 1.
/// Every unlocked page holds a formation: the default one until another is saved there.
class FormationController final : public FeatureController {
public:
    static FormationController& instance();
    static bool hasInstance();
    FormationController(const FormationController&) = delete;
    FormationController& operator=(const FormationController&) = delete;

    static constexpr const char* DEFAULT_FORMATION_KEY = "default";
    static constexpr int START_FORMATION_PAGE = 1;

    FormationController();
    ~FormationController() override;

    /// The ids of the player's heroes, which the game supplies before the first load.
    void setOwnedHeroes(SeqPtr<std::string> heroIds) { ownedHeroes = std::move(heroIds); }
    /// Why a formation does not fit its key's open slots, as an error key; empty when it fits. The game supplies it
    /// before the first save; until then only the record's own validity is checked.
    using FitCheck = std::function<std::string(const std::string& key, const FormationRecord& formation)>;
    void setFitCheck(FitCheck check) { fitCheck = std::move(check); }
    /// The first hero, alone. Without one it lacks its leader, and the pages that hold it get the first to arrive.
    FormationRecord defaultFormation() const;

    /// Live, by page.
    MapPtr<int, FormationRecord> getFormationGroup(const std::string& key);
    /// How many pages the key has; 0, with an error in the log, for an unknown key.
    int getUnlockedFormationPage(const std::string& key) const;
    Validation<> saveFormation(const FormationRecord& formation, int page, const std::string& key);

    /// What another page costs; nothing when there is no other.
    std::optional<StackableList> tryGetNextFormationPage(const std::string& key) const;
    Validation<> upgradeFormationPages(const std::string& key);
    MapPtr<std::string, LevelRecord> formationPageLevelRecordMap() const;

    void setLatestFormation(const std::string& missionId, const FormationRecord& formation);
    MapPtr<std::string, FormationRecord> latestFormationMap() const;

private:
    void load(const UserData& data) override;
    void clear() override;
    bool clearsOnRestart() const override { return false; }

    void loadPageLevels(const Json& stored);
    void loadFormations(const Json& stored);
    /// A formation as the battle can field it.
    FormationRecord withOwnedHeroes(FormationRecord formation, std::string_view name) const;
    void writeBackChanges(const UserData& data);
    void ensureFormationPage(const std::string& key, int unlockedPage);
    void completeDefaultFormations();
    /// The key's pages, made on first use.
    MutableMap<int, FormationRecord>& pagesOf(const std::string& key);
    void storeFormation(const std::string& key, int page, const FormationRecord& formation);

    std::map<std::string, MutableMapPtr<int, FormationRecord>> groups;
    MutableMapPtr<std::string, LevelRecord> pageLevels;
    MutableMapPtr<std::string, FormationRecord> latestFormations;
    SeqPtr<std::string> ownedHeroes;
    FitCheck fitCheck;
    // Held by pointer, so that the many sources that include this header need no event type.
    std::unique_ptr<SmartEvent<std::string, int, FormationRecord>> formationStored;
};

} // namespace ZuGameEngine
