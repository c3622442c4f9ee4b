/*
 * Keeps the player's profile as an observable map from text keys to variant values, and the VIP
 * level in an observable of its own. Loading fills the map from the stored profile or a new one,
 * settles the user id, and only then registers the listener that copies later changes into the
 * save. Typed getters read the map by key, and setters write through one upsert, so a single write
 * serves both observers and the save. Changes that need approval are checked before the service is
 * called and the map is touched.
 */
#include "framework/profile/user_profile_controller.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/mutable_map.h"
#include "core/observable/mutable_single_seq.h"
#include "core/random.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "framework/errors/exceptions.h"
#include "framework/levels/level_helper.h"
#include "framework/levels/level_record.h"
#include "framework/player_data/persisted_records.h"
#include "framework/player_data/user_data.h"
#include "framework/player_data/user_profile_data.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/tables/records/game_setting_info.h"
#include "runtime/time/synchronized_time.h"

namespace ZuGameEngine {
namespace {

using Key = UserProfileController::UserDataKey;

constexpr const char* profileRecord = "profile";

// Does nothing and answers with a default future, so with this service in place a new name or
// portrait changes only the local map and save.
struct DummyProfileService final : IProfileService {
    Future<> setLobbyPortrait(const std::string&) override { return {}; }
    Future<> setUsername(const std::string&) override { return {}; }
};

// A missing setting and a setting without a value look the same to callers: both give nullopt.
// `newProfile` turns that into an empty table id, and `show` into an empty portrait.
std::optional<std::string> optionalSetting(const std::string& key) {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue(key);
    return setting ? setting->value : std::nullopt;
}

std::optional<std::string> startingLobbyPortrait() {
    return optionalSetting("startingLobbyPortrait");
}

// Does not set a user id. `load` sees the blank one afterwards and assigns it, so that a stored
// profile without an id takes the same path.
UserProfileData newProfile() {
    const std::string defaultName = LocalizationKey("UserProfile_defaultUsername").localized();
    UserProfileData profile;
    profile.username = defaultName.empty() ? UserProfileController::DEFAULT_USERNAME : defaultName;
    profile.levelRecord = LevelRecord(optionalSetting("accountLevelTableId").value_or(""));
    profile.lobbyPortrait = startingLobbyPortrait();
    profile.createdAt = SynchronizedTime::now();
    return profile;
}

// Draws each of the 20 characters on its own, from the space upwards. A space at either end is
// part of the id, so trimming it would give a different id.
std::string randomUserId() {
    std::string id(20, ' ');
    for (char& character : id)
        character = static_cast<char>(Random::instance().range(int(' '), '|' + 1));
    return id;
}

// The remaining keys reach the save in other ways or not at all: `userId` is stored directly by
// `assignUserId` or `keepUserIdInSave`, `createdAt` goes in with a new profile's whole record, and
// the experiment values are taken from the user data at load.
bool isWrittenBack(const std::string& key) {
    return key == Key::username || key == Key::levelRecord || key == Key::lobbyPortrait || key == Key::currentStage;
}

// Replaces one member inside the stored record rather than writing the whole profile. The visit
// picks the conversion by the type the variant holds at that moment.
void storeMember(const UserData& data, const std::string& key, const ProfileValue& value) {
    data.editLocalSingletonRecord(profileRecord, [&](Json& record) {
        record.set(key, std::visit([](const auto& held) { return Protocol::toJson(held); }, value));
    });
}

} // namespace

std::unique_ptr<IProfileService> IProfileService::createDefault() {
    return std::make_unique<DummyProfileService>();
}

// The map exists from construction on, and `load` only upserts into it, so an observer that
// registered before a load stays attached to the right map.
UserProfileController::UserProfileController() : values(MutableMap<std::string, ProfileValue>::create()) {}

MapPtr<std::string, ProfileValue> UserProfileController::profile() const {
    return values;
}

// The fallback is built from `T{}`, so an absent key yields a variant that already holds `T` and
// passes the type check.
template <class T>
T UserProfileController::getProfileData(const std::string& key) const {
    const ProfileValue value = profileValueOr(key, T{});
    if (!std::holds_alternative<T>(value))
        throwError<InvalidCastException>("The profile holds another type under " + key);
    return std::get<T>(value);
}

// The template's body is visible only in this source file, so other files can link only to the
// types instantiated here. A new alternative of ProfileValue needs its own line.
template std::string UserProfileController::getProfileData<std::string>(const std::string&) const;
template LevelRecord UserProfileController::getProfileData<LevelRecord>(const std::string&) const;
template DateTime UserProfileController::getProfileData<DateTime>(const std::string&) const;
template std::uint16_t UserProfileController::getProfileData<std::uint16_t>(const std::string&) const;

std::string UserProfileController::userId() const {
    return getProfileData<std::string>(UserDataKey::userId);
}

std::string UserProfileController::username() const {
    return getProfileData<std::string>(UserDataKey::username);
}

LevelRecord UserProfileController::levelRecord() const {
    return getProfileData<LevelRecord>(UserDataKey::levelRecord);
}

std::string UserProfileController::lobbyPortrait() const {
    return getProfileData<std::string>(UserDataKey::lobbyPortrait);
}

DateTime UserProfileController::createdAt() const {
    return getProfileData<DateTime>(UserDataKey::createdAt);
}

std::string UserProfileController::experimentId() const {
    return getProfileData<std::string>(UserDataKey::experimentId);
}

std::uint16_t UserProfileController::experimentIndex() const {
    return getProfileData<std::uint16_t>(UserDataKey::experimentIndex);
}

ProfileValue UserProfileController::profileValueOr(const std::string& key, ProfileValue fallback) const {
    return values->valueOr(key, std::move(fallback));
}

void UserProfileController::load(const UserData& data) {
    const UserProfileData record = data.profile() ? *data.profile() : newProfile();
    if (!data.profile())
        data.setLocalSingletonRecord(profileRecord, Protocol::toJson(record));
    show(record);
    if (const auto& experiment = data.experiment()) {
        setProfileData(Key::experimentId, experiment->experimentId);
        setProfileData(Key::experimentIndex, experiment->experimentIndex);
    }
    // Must follow `show`, because `userId()` reads the map and not the record.
    if (isBlank(userId()))
        assignUserId(data);
    else
        keepUserIdInSave(data);

    // Registered last, so that filling the map above does not write the same values back to the
    // save. By now `show` has put in all four keys that are written back, so later changes to them
    // are updates and not additions. The listener holds its own copy of `data` because it outlives
    // this call.
    writeBack(
        values->registerUpdateOnly([data](const std::string& key, const ProfileValue& value, const ProfileValue&) {
            if (isWrittenBack(key))
                storeMember(data, key, value);
        }));
}

void UserProfileController::show(const UserProfileData& record) {
    setProfileData(Key::userId, record.userId);
    setProfileData(Key::username, record.username);
    setProfileData(Key::levelRecord, record.levelRecord);
    // The record's own portrait wins, then the starting portrait from the settings, then an empty
    // text. A portrait that is present but empty counts as the record's own and stays empty.
    setProfileData(Key::lobbyPortrait, record.lobbyPortrait.value_or(startingLobbyPortrait().value_or("")));
    setProfileData(Key::createdAt, record.createdAt);
    setProfileData(Key::currentStage, record.currentStage.value_or(""));
}

// Stores the id itself, since the write-back listener passes over `userId`.
void UserProfileController::assignUserId(const UserData& data) {
    const std::string id = randomUserId();
    LogUtil::log("userId: " + id);
    setProfileData(Key::userId, id);
    storeMember(data, Key::userId, id);
}

void UserProfileController::keepUserIdInSave(const UserData& data) {
    const Json* stored = data.getLocalSingletonRecord(profileRecord);
    // A missing record and one that is not an object both leave `id` null, which the next check
    // treats as no id.
    const Json* id = stored && stored->isObject() ? stored->find(Key::userId) : nullptr;
    if (!id || id->isNull() || isBlank(id->asText()))
        storeMember(data, Key::userId, userId());
}

// The value's type is not checked against the key. A text stored under `experimentIndex`, for
// example, is accepted here and makes `experimentIndex()` throw at the next read.
void UserProfileController::setProfileData(const std::string& key, ProfileValue value) {
    values->upsert(key, std::move(value));
}

// An empty text has no dash, so parsing fails and the fallback is returned; any other text that
// does not parse ends the same way.
WorldStage UserProfileController::currentStage() const {
    return WorldStage::tryParse(getProfileData<std::string>(Key::currentStage)).value_or(WorldStage{"", -1});
}

void UserProfileController::setCurrentStage(const WorldStage& stage) {
    setProfileData(Key::currentStage, stage.toString());
}

// At the maximum level nothing is set, so observers and the save see no update.
void UserProfileController::gainExp(int amount) {
    if (const LevelRecord level = levelRecord(); !level.isMaxLevel())
        setProfileData(Key::levelRecord, LevelHelper::upgradeWithExp(level, amount, false));
}

// Both checks come before the service call, so a refused portrait neither reaches the service nor
// changes the map. Without a predicate, only the comparison with the present portrait can refuse.
Validation<> UserProfileController::setLobbyPortrait(const std::string& characterId) {
    if (characterId == lobbyPortrait())
        return ZuException(ErrorMessage::PROFILE_SAME_LOBBY_PORTRAIT_ALREADY_SET);
    if (characterValidPredicate && !characterValidPredicate(characterId))
        return SanityCheckException::create(ErrorMessage::PROFILE_INVALID_LOBBY_PORTRAIT_CHARACTER);

    ServiceManager::getService<IProfileService>()->setLobbyPortrait(characterId);
    return ZuFeatureProcessException::guard([&] { setProfileData(Key::lobbyPortrait, characterId); });
}

void UserProfileController::setCharacterValidPredicate(std::function<bool(const std::string&)> predicate) {
    characterValidPredicate = std::move(predicate);
}

// Starts with a VIP record so that `vipLevel()` has content to read before the first load.
VipController::VipController() : record(MutableSingleSeq<LevelRecord>::create(LevelRecord("vip"))) {}

// Sets the content before registering the write-back, as the profile does. The callback reads the
// record when it runs, so it stores the level of that moment and not the one loaded here.
void VipController::load(const UserData& data) {
    const std::optional<Json> stored = data.getSingletonRecord("vipRecord");
    record->setContent(stored ? Protocol::getObject<LevelRecord>(*stored, Key::levelRecord) : LevelRecord("vip"));
    writeBackMember(data, "vipRecord", Key::levelRecord, record,
                    [this] { return Protocol::toJson(record->content()); });
}

SingleSeqPtr<LevelRecord> VipController::levelRecord() const {
    return record;
}

int VipController::vipLevel() const {
    return record->content().level();
}

void VipController::grantVipExp(int exp) {
    record->setContent(LevelHelper::upgradeWithExp(record->content(), exp, true));
}

ZU_SINGLETON_ACCESSORS(UserProfileController)

ZU_SINGLETON_ACCESSORS(VipController)

} // namespace ZuGameEngine
