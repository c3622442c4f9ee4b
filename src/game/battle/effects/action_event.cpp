/*
 * Turns the action events that templates describe into pooled objects, effects and sounds, and
 * gathers the loads they need beforehand. Callers go through ActionEventHandler::active(): preload
 * follows a holder down through its nested holders, while doAction plays just the one it is given.
 * Instances come from ActionEventPool by template, effects from TemplatePoolManager by path.
 * Either kind is set up while inactive and activated last.
 */
#include "game/battle/effects/action_event.h"

#include "core/enum_names.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/content/content_check.h"
#include "game/audio/audio_controller.h"
#include "game/battle/effects/effect_visuals.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/effects/replaceable.h"
#include "game/battle/effects/targeting_stats.h"
#include "game/battle/world/dungeon_manager.h"

#include <algorithm>

namespace Kelvo::Marchfall::Dungeon {
namespace {

class DefaultHandler final : public IActionEventHandler {
public:
    void preload(const ActionEventHolder& holder, PreloadList& futures, int preloadSizeMultiplier) override {
        // Lives for one top-level call, so a later call walks the same templates again for its own
        // list.
        std::vector<const ActionEvent*> visited;
        preload(holder, futures, preloadSizeMultiplier, visited);
    }

    void doAction(const ActionEventHolder& holder, const ActionContext& context) override {
        // Each case returns, so the error below is reached only by a value outside the enum.
        switch (holder.eventType) {
        case ActionEventType::SpawnInstance: return spawnInstance(holder, context);
        case ActionEventType::SpawnEffect: return spawnEffect(holder, context, context.ownerPos);
        case ActionEventType::SpawnTargetEffect:
            return spawnEffect(holder, context,
                               context.target ? context.target->targetingPosition() : context.ownerPos);
        case ActionEventType::PlaySound: return playSound(holder, AudioUtil::isSFXEnabled());
        case ActionEventType::PlayVoice: return playSound(holder, AudioUtil::isSFXVoiceEnabled());
        }
        LogUtil::logError("Unsupported Action Event: " + enumToString(holder.eventType));
    }

private:
    static void preload(const ActionEventHolder& holder, PreloadList& futures, int count,
                        std::vector<const ActionEvent*>& visited) {
        switch (holder.eventType) {
        // Adds no load for the template itself, only for what its children need. The count is
        // handed down unchanged and sizes effect pools; sounds ignore it.
        case ActionEventType::SpawnInstance: return preloadChildren(holder.template_.get(), futures, count, visited);
        case ActionEventType::SpawnEffect:
        case ActionEventType::SpawnTargetEffect:
            return futures.addPool<ActionEventVisual>(TemplatePoolManager::instance(), holder.stringData, count);
        case ActionEventType::PlaySound:
            return futures.push_back(AudioController::preloadSound(AudioChannels::SFX, holder.stringData, 1, false));
        case ActionEventType::PlayVoice:
            return futures.push_back(AudioController::preloadSound(AudioChannels::VO, holder.stringData, 1, false));
        }
    }

    static void preloadChildren(const ActionEvent* template_, PreloadList& futures, int count,
                                std::vector<const ActionEvent*>& visited) {
        // Ends the walk when templates spawn each other: with A listing B and B listing A, the
        // second visit to A returns here. A template reached by two ways is also walked once.
        if (!template_ || std::find(visited.begin(), visited.end(), template_) != visited.end())
            return;
        visited.push_back(template_);
        ActionEventList children;
        template_->getChildActionEvents(children);
        for (const ActionEventHolder* child : children)
            preload(*child, futures, count, visited);
    }

    static void playSound(const ActionEventHolder& holder, bool isAudible) {
        if (isAudible && AudioController::isInitialized())
            AudioController::instance().playOneShot(holder.stringData);
    }

    static Engine::Vec2 offsetOf(const ActionEventHolder& holder, const ActionContext& context) {
        // Only x is mirrored: (2, 1) becomes (-2, 1).
        return {context.flipOffset ? -holder.offset.x : holder.offset.x, holder.offset.y};
    }

    // Puts the empty record in place of null, which keeps the promise that launch parameters never
    // carry a null one.
    static const TargetingStatsPtr& statsOf(const ActionContext& context) {
        return context.targetingStats ? context.targetingStats : TargetingStats::empty();
    }

    static void spawnInstance(const ActionEventHolder& holder, const ActionContext& context) {
        // The holder must have a template; checkContent reports a SpawnInstance event without one.
        ActionEvent& instance = ActionEventPool::instance().getTemplateInstance(*holder.template_);
        // Filled by position, so the order must match the fields of ActionEventParameters.
        // Swapping two of the same type, such as ownerPos and offset, would still compile.
        instance.setParameters({context.ownerPos, offsetOf(holder, context), holder.rotation, statsOf(context),
                                context.target, context.fallbackPos, context.extraRotation});
        instance.sceneObject().setActive(true);
    }

    static void spawnEffect(const ActionEventHolder& holder, const ActionContext& context, Engine::Vec2 origin) {
        auto& visual = TemplatePoolManager::instance().getTemplateInstance<ActionEventVisual>(holder.stringData);
        visual.sceneObject().setActive(false); // a brand-new one has begun to play elsewhere
        visual.transform().setPosition(origin + offsetOf(holder, context));
        // With the owner at 90, a rotation of 30 gives 120 and 0 gives 90, but -1 stays -1.
        visual.transform().setRotation(holder.rotation + (holder.rotation >= 0 ? context.ownerRotation : 0));
        visual.setStats(statsOf(context));
        // With combat effects switched off, the visual is still taken and activated, only not
        // shown.
        visual.setShown(DungeonManager::context().options().showCombatEffect());
        visual.sceneObject().setActive(true);
    }
};

} // namespace

void ActionEventHolder::checkContent(Engine::ContentCheck& check) const {
    using Kind = Engine::ContentCheck::Kind;
    if (eventType == ActionEventType::SpawnInstance) {
        if (!template_)
            check.fail("a SpawnInstance event needs a template");
    } else if (eventType == ActionEventType::PlaySound || eventType == ActionEventType::PlayVoice) {
        check.require(Kind::Sound, stringData);
    } else {
        // The prefix is added for the check alone; preloading and spawning pass stringData as it
        // stands.
        check.require(Kind::Template, "Template/" + stringData);
    }
}

void ActionEventHolderExtension::sortByDelay(std::vector<ActionEventHolderDelayed>& holders) {
    // Stable, so holders with equal delays keep their listed order. Only `delay` is compared: a
    // time that comes from a delayKey must be written there before sorting.
    std::stable_sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.delay < b.delay; });
}

void ActionEvent::recycle() {
    if (inPool())
        LogUtil::logError("Error: Trying to recycle an already recycled ActionEvent");
    IRecyclable::recycle();
}

ActionEvent& ActionEventPool::getTemplateInstance(ActionEvent& template_) {
    // Builds a pool only for an id that is not in the map yet; otherwise the existing one is used.
    auto& pool = pools.try_emplace(template_.instanceId(), template_, true).first->second;
    auto& instance = pool.getTemplateInstance<ActionEvent>();
    instance.sceneObject().setActive(false);
    return instance;
}

void ActionEventPool::incrementAndFlushAgeGreaterThan(int age) {
    // Goes through each template's pool but erases none from the map.
    for (auto& [id, pool] : pools)
        pool.incrementAndFlushAgeGreaterThan(age);
}

IActionEventHandler& ActionEventHandler::active() {
    return *replaceable<IActionEventHandler, DefaultHandler>();
}

// Fills the same slot that active() reads. Don't keep a reference from active() across this call,
// as the old handler may be destroyed with its last owner.
void ActionEventHandler::setActiveHandler(std::shared_ptr<IActionEventHandler> handler) {
    replaceable<IActionEventHandler, DefaultHandler>() = std::move(handler);
}

ZU_SINGLETON_ACCESSORS(ActionEventPool)

} // namespace Kelvo::Marchfall::Dungeon
