#pragma once

#include "core/futures/fwd.h"
#include "core/time/fwd.h"
#include "framework/levels/level_record.h"
#include "framework/player_data/feature_controller.h"
#include "framework/profile/world_stage.h"
#include "framework/services/service.h"

#include <memory>
#include <variant>

namespace ZuEngine {
template <class K, class V>
class Map;
template <class K, class V>
class MutableMap;
template <class T>
class MutableSingleSeq;
template <class T>
class SingleSeq;
} // namespace ZuEngine

namespace ZuGameEngine {

class StackableItem;
struct UserProfileData;

struct IProfileService : IService {
    static std::unique_ptr<IProfileService> createDefault();
    virtual Future<> setLobbyPortrait(const std::string& characterId) = 0;
    virtual Future<> setUsername(const std::string& username) = 0;
};

using ProfileValue = std::variant<std::string, LevelRecord, DateTime, std::uint16_t>;

/// Who the player is and where they stand: name, portrait, account level and current stage, in one observable map.
class UserProfileController final : public FeatureController {
public:
    static UserProfileController& instance();
    static bool hasInstance();
    UserProfileController(const UserProfileController&) = delete;
    UserProfileController& operator=(const UserProfileController&) = delete;

    /// The keys of `profile()`.
    struct UserDataKey {
        static constexpr const char* userId = "userId";
        static constexpr const char* username = "username";
        static constexpr const char* levelRecord = "levelRecord";
        static constexpr const char* lobbyPortrait = "lobbyPortrait";
        static constexpr const char* createdAt = "createdAt";
        static constexpr const char* currentStage = "currentStage";
        static constexpr const char* experimentId = "experimentId";
        static constexpr const char* experimentIndex = "experimentIndex";
    };
    static constexpr const char* DEFAULT_USERNAME = "PlayerName";
    static constexpr const char* SET_USERNAME_SUBSCRIPTION_ID = "SetUsername";

    UserProfileController();

    std::shared_ptr<Map<std::string, ProfileValue>> profile() const;
    /// The zero of `T`, one of the value's alternatives, for an absent key. Throws InvalidCastException for a value
    /// of another type.
    template <class T>
    T getProfileData(const std::string& key) const;
    void setProfileData(const std::string& key, ProfileValue value);

    /// May hold any printable character, so it never goes into a path.
    std::string userId() const;
    std::string username() const;
    LevelRecord levelRecord() const;
    std::string lobbyPortrait() const;
    DateTime createdAt() const;
    std::string experimentId() const;
    std::uint16_t experimentIndex() const;
    /// No world and stage -1 before the first battle.
    WorldStage currentStage() const;
    void setCurrentStage(const WorldStage& stage);

    void gainExp(int amount);
    Validation<> setLobbyPortrait(const std::string& characterId);
    /// Which characters may be the portrait; without a predicate, all.
    void setCharacterValidPredicate(std::function<bool(const std::string&)> predicate);

    /// The first change is free, and every later one costs `changeUsernameCostItem()`.
    Validation<> setUsername(std::string_view name);
    static bool isUsernameSet();
    static std::shared_ptr<const StackableItem> changeUsernameCostItem();

private:
    void load(const UserData& data) override;
    void show(const UserProfileData& record);
    void assignUserId(const UserData& data);
    /// A profile that the back end answers is not stored in the save, which would then carry no player id, and the
    /// comparison of this device's copy with the cloud's could not tell another player's copy from this one's. So the
    /// save keeps the id it was first played under, and a later login under another id leaves it as it is.
    void keepUserIdInSave(const UserData& data);

    ProfileValue profileValueOr(const std::string& key, ProfileValue fallback) const;

    std::shared_ptr<MutableMap<std::string, ProfileValue>> values;
    std::function<bool(const std::string&)> characterValidPredicate;
};

namespace UsernameValidation {
/// The trimmed name, if it has an allowed length and only letters and digits, of any script.
Validation<std::string> validateUsername(std::string_view username);
} // namespace UsernameValidation

/// The player's VIP level, which grows with VIP experience.
class VipController final : public FeatureController {
public:
    static VipController& instance();
    static bool hasInstance();
    VipController(const VipController&) = delete;
    VipController& operator=(const VipController&) = delete;

    VipController();

    std::shared_ptr<SingleSeq<LevelRecord>> levelRecord() const;
    int vipLevel() const;
    void grantVipExp(int exp);

private:
    void load(const UserData& data) override;

    std::shared_ptr<MutableSingleSeq<LevelRecord>> record;
};

} // namespace ZuGameEngine
