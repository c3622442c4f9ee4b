#include "app/analytics_events.h"

#include "core/containers/ordered_map.h"
#include "core/numbers/math.h"
#include "core/observable/collections.h"
#include "engine/device/device.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/protocol/protocol.h"
#include "framework/quest/quest_controller.h"
#include "game/battle/world/battle_presenter.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/influence/influence_controller.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "platform/analytics/analytics_controller.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Marchfall {

using Dungeon::BattleSinks;
using Platform::AnalyticsController;

namespace {

struct AnalyticsWatches : Singleton<AnalyticsWatches> {
    RegistrationGroup regs;
};

/// With the parameters that say who the player is in front of its own.
void send(const char* eventName, const JsonObject& parameters) {
    const TimeSpan accountAge = SynchronizedTime::timeSince(UserProfileController::instance().createdAt());
    JsonObject all{{"app_version", Engine::Device::applicationVersion},
                   {"player_id", Engine::Device::instance().uniqueId()},
                   {"total_login_days", DailyLoginController::instance().loginCount()->contentOr(0)},
                   {"days_of_play", roundToInt(accountAge.totalDays())}};
    for (const auto& [key, value] : parameters)
        all.set(key, value);
    AnalyticsController::instance().send({eventName, std::move(all)});
}

std::string obtainCountsByRarity(CharacterType type) {
    OrderedMap<int, int> counts;
    for (const CharacterItemPtr& character : *CharacterGalleryController::instance().getCharacterGroup(type)->values())
        ++counts[character->rarity()];
    JsonArray groups;
    for (const auto& [rarity, count] : counts)
        groups.push_back(Json::object({{"rarity", rarity}, {"count", count}}));
    return Json(std::move(groups)).dump();
}

void reportStages() {
    BattleSinks::instance().stageStarted = [](const auto& event) {
        send("main_stage_enter", {{"stage_number", event.stage}, {"world_id", event.arenaId}});
    };
    BattleSinks::instance().stageCompleted = [](const auto& event) {
        send(event.isWin ? "main_stage_boss_clear" : "main_stage_boss_fail",
             {{"stage_number", event.stage},
              {"world_id", event.arenaId},
              {"formation_info", Protocol::toJson(event.teamFormation).dump()}});
    };
}

void reportQuests(RegistrationGroup& regs) {
    const auto sendAs = [](const char* eventName) {
        return [eventName](const QuestInfo& quest) {
            send(eventName, {{"tutorial_guide_number", quest.index}, {"tutorial_guide_name", quest._key()}});
        };
    };
    regs += QuestController::instance().onQuestObjectivesMet().subscribe(sendAs("tutorial_guide_clear"));
    regs += QuestController::instance().onQuestClaimed().subscribe(sendAs("tutorial_guide_claim"));
}

void reportHeroes(RegistrationGroup& regs) {
    const CharacterGalleryController& gallery = CharacterGalleryController::instance();
    regs += gallery.onCharacterAdded().subscribe([](const CharacterItemPtr& character) {
        send("new_character_obtained",
             {{"character_id", character->templateId()},
              {"total_hero_obtain_count_by_rarity", obtainCountsByRarity(CharacterType::Hero)},
              {"total_squad_obtain_count_by_rarity", obtainCountsByRarity(CharacterType::Squad)}});
    });
    regs += gallery.onCharacterLevelMaxed().subscribe([](const CharacterItemPtr& character) {
        send("character_level_max", {{"character_id", character->templateId()},
                                     {"character_level", character->level()},
                                     {"character_star", character->starLevel()}});
    });
}

void reportGrowth(RegistrationGroup& regs) {
    regs += PetGalleryController::instance().onPetLevelMaxed().subscribe([](const PetItemPtr& pet) {
        send("pet_level_max",
             {{"pet_id", pet->templateId()}, {"pet_level", pet->level()}, {"pet_star", pet->starLevel()}});
    });
    regs += InfluenceController::instance().onTierUpgraded().subscribe([](int tier) {
        send("influence_tier_achievement_interval", {{"influence_tier_number", tier}});
    });
    regs += GachaController::instance().onGacha().subscribe([](const GachaEventParam& roll) {
        send("gacha_performed", {{"gacha_pool_id", roll.gachaPageId},
                                 {"gacha_draw_count", roll.count},
                                 {"gacha_recruit_level", roll.level},
                                 {"gacha_currency", roll.costTemplateId}});
    });
}

} // namespace

void sendBootstrapEvent(GameStateID stateId, TimeSpan timeSpan) {
    AnalyticsController::instance().send({"bootstrap",
                                          {{"app_version", Engine::Device::applicationVersion},
                                           {"game_state", toStr(stateId)},
                                           {"timespan", timeSpan.totalMilliseconds()}}});
}

void connectAnalytics() {
    RegistrationGroup& regs = AnalyticsWatches::instance().regs;
    reportStages();
    reportQuests(regs);
    reportHeroes(regs);
    reportGrowth(regs);
}

} // namespace Kelvo::Marchfall
