#pragma once

#include "core/futures/fwd.h"
#include "core/observable/change_scope.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/notifications/notification_controller.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"
#include "game/features/heroes/fwd.h"
#include "game/features/items/enough_watch.h"
#include "game/info/character_type.h"

#include <map>
#include <memory>

namespace ZuEngine {
template <class K, class V>
class KeyedSet;
template <class K, class V>
class Map;
template <typename... Args>
class Event;
template <typename... Args>
class SmartEvent;
} // namespace ZuEngine

namespace Kelvo::Marchfall {

struct ICharacterService : IService {
    static std::unique_ptr<ICharacterService> createDefault();
    virtual Future<> upgradeCharacterLevel(const std::string& characterId, int levelInc) = 0;
    virtual Future<> advanceCharacterStar(const std::string& characterId) = 0;
    virtual Future<> resetCharacterLevel(const std::string& characterId) = 0;
    virtual Future<> exchangeCharacterShards(const std::string& characterId, int amount) = 0;
    virtual Future<> exchangeUniversalCharacterShards(const std::string& characterId, int amount) = 0;
};

/// The heroes and squads that the player owns, and all that the player can do to them.
class CharacterGalleryController final : public FeatureController {
public:
    static CharacterGalleryController& instance();
    static bool hasInstance();
    CharacterGalleryController(const CharacterGalleryController&) = delete;
    CharacterGalleryController& operator=(const CharacterGalleryController&) = delete;

    using CharacterMap = std::shared_ptr<Map<std::string, CharacterItemPtr>>;
    class Monitor;

    CharacterGalleryController();
    ~CharacterGalleryController() override;

    /// Live, by hero id, as are the groups.
    CharacterMap characterMap() const;
    /// The heroes that the collection counts, in the table's order: all but the hidden ones.
    static std::vector<const CharacterInfo*> listCollectibleCharacters();
    CharacterMap getCharacterGroup(CharacterType type);
    CharacterMap getCharacterGroup(CharacterClass characterClass);
    bool isCharacterUnlocked(const std::string& characterId) const;
    /// Null when not owned.
    CharacterItemPtr tryGetCharacter(const std::string& characterId) const;
    /// Throws for one that is owned already.
    void addCharacter(const CharacterItemPtr& character);

    Validation<> upgradeCharacterLevel(const std::string& characterId, int levelInc);
    Validation<> advanceCharacterStar(const std::string& characterId);

    /// What `resetCharacterLevel` would take and give now.
    struct ResetQuote : Quote {
        RewardData refund;
    };
    ResetQuote quoteResetCharacterLevel(const std::string& characterId);
    /// Back to the first level, with a refund of all that the levels cost: the quote, applied.
    Validation<RewardData> resetCharacterLevel(const std::string& characterId);
    const StackableList& characterResetLevelCosts();
    static RewardData getResetLevelRewards(const CharacterItem& character);

    /// Universal shards into the hero's own, one for one.
    Validation<RewardData> exchangeCharacterShards(const std::string& characterId, int amount);
    /// The shards of a hero at its last level into universal ones.
    Validation<RewardData> exchangeUniversalCharacterShards(const std::string& characterId, int amount);
    static CurrencyItemPtr createUniversalCharacterShardItem(const CharacterItem& character, int amount);

    Validation<RewardData> claimStory(const std::string& characterId);
    bool isStoryClaimed(const std::string& characterId) const;
    Registration registerOnStoryClaimed(const std::string& characterId, std::function<void(bool)> callback) const;

    /// For analytics: neither fires for what is loaded.
    const Event<CharacterItemPtr>& onCharacterAdded() const;
    const Event<CharacterItemPtr>& onCharacterLevelMaxed() const;

private:
    void load(const UserData& data) override;

    std::shared_ptr<KeyedSet<std::string, CharacterItemPtr>> characterSet;
    std::map<CharacterType, CharacterMap> characterTypeGroup;
    std::map<CharacterClass, CharacterMap> characterClassGroup;
    std::optional<StackableList> resetLevelCosts;
    std::unique_ptr<SmartEvent<CharacterItemPtr>> characterAdded;
    std::unique_ptr<SmartEvent<CharacterItemPtr>> characterLevelMaxed;
};

/// Lights the dot of each hero who can gain a star.
class CharacterGalleryController::Monitor final : public NotificationMonitor {
public:
    Monitor();

private:
    void setCharacterMonitoring(const std::string& characterId, const CharacterItemPtr& character);

    std::map<std::string, EnoughWatch> costWatches;
    /// An operation that changes many heroes, or one hero several times, sets each hero's dot once, when it ends.
    GatheredKeys<std::string> heroChanged;
};

} // namespace Kelvo::Marchfall
