#pragma once

#include "game/battle/effects/target.h"
#include "runtime/pooling/template_pool.h"

#include <boost/describe/class.hpp>
#include <vector>

namespace Kelvo::Marchfall::Dungeon {

enum class ActionEventType { SpawnInstance, SpawnEffect, SpawnTargetEffect, PlaySound, PlayVoice };
BOOST_DESCRIBE_ENUM(ActionEventType, SpawnInstance, SpawnEffect, SpawnTargetEffect, PlaySound, PlayVoice)

/// Something that a unit or a projectile does to the scene, as its template describes it: a projectile to launch, an
/// effect to show or a sound to play.
struct ActionEventHolder {
    ActionEventType eventType = ActionEventType::SpawnInstance;
    Engine::Handle<ActionEvent> template_; ///< What `SpawnInstance` spawns.
    Engine::Vec2 offset{};                 ///< Mirrored with the owner.
    float rotation = 0;                    ///< An effect adds the owner's rotation unless this is negative.
    std::string stringData;                ///< An effect's path below "Template/", or a sound's name.

    /// For the owner's `checkContent`.
    void checkContent(Engine::ContentCheck& check) const;
};
BOOST_DESCRIBE_STRUCT(ActionEventHolder, (), (eventType, template_, offset, rotation, stringData))

struct ActionEventHolderDelayed : ActionEventHolder {
    float delay = 0;
    std::string delayKey; ///< An animation event whose time replaces `delay`.
};
BOOST_DESCRIBE_STRUCT(ActionEventHolderDelayed, (ActionEventHolder), (delay, delayKey))

/// Holders that belong to a template.
using ActionEventList = std::vector<const ActionEventHolder*>;
/// The loads that a stage waits for; "game/battle/effects/preload_list.h" defines it.
struct PreloadList;

namespace ActionEventHolderExtension {

void sortByDelay(std::vector<ActionEventHolderDelayed>& holders);

template <class Holders>
void appendTo(ActionEventList& buffer, const Holders& holders) {
    for (const ActionEventHolder& holder : holders)
        buffer.push_back(&holder);
}

} // namespace ActionEventHolderExtension

/// A component of a spawned object that wants the record it was spawned with, say to match the size of its area.
class IStatsConsumer {
public:
    virtual void setStats(const TargetingStatsPtr& targetingStats) = 0;

protected:
    ~IStatsConsumer() = default;
};

/// What a spawned action event is launched with.
struct ActionEventParameters {
    Engine::Vec2 ownerPos{};
    Engine::Vec2 offset{};
    float rotation = 0;
    TargetingStatsPtr targetingStats{}; ///< Never null.
    ITarget* target = nullptr;
    Engine::Vec2 fallbackPos{}; ///< Where to aim without a living target.
    float extraRotation = 0;
};

/// A pooled object that a `SpawnInstance` holder puts on the field.
class ActionEvent : public Engine::Component, public IRecyclable {
public:
    /// Called before the object is activated.
    virtual void setParameters(const ActionEventParameters& parameters) = 0;
    /// Appends the holders that it plays in its turn.
    virtual void getChildActionEvents(ActionEventList& buffer) const = 0;

    /// Logs an error when it is already in its pool.
    void recycle() override;
};

/// A pool for each template of an action event, made when it is first needed.
class ActionEventPool {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static ActionEventPool& instance();
    static bool hasInstance();

    ActionEventPool() = default;
    ActionEventPool(const ActionEventPool&) = delete;
    ActionEventPool& operator=(const ActionEventPool&) = delete;

    /// Inactive, and ready for its parameters.
    ActionEvent& getTemplateInstance(ActionEvent& template_);
    void incrementAndFlushAgeGreaterThan(int age);

private:
    std::map<std::uint64_t, TemplatePool> pools; // by the template's instance id
};

/// The circumstances in which a holder is played.
struct ActionContext {
    Engine::Vec2 ownerPos{};
    float ownerRotation = 0;
    TargetingStatsPtr targetingStats{}; ///< Null stands for the empty record.
    ITarget* target = nullptr;
    float timeScale = 1; ///< The speed of sounds.
    Engine::Vec2 fallbackPos{};
    bool flipOffset = false; ///< The owner faces away from its default direction.
    float extraRotation = 0;
};

/// Turns holders into objects and sounds.
class IActionEventHandler {
public:
    virtual ~IActionEventHandler() = default;

    /// Adds a load for all that the holder needs. An effect cannot be played before it was preloaded.
    virtual void preload(const ActionEventHolder& holder, PreloadList& futures, int preloadSizeMultiplier) = 0;
    virtual void doAction(const ActionEventHolder& holder, const ActionContext& context) = 0;
};

namespace ActionEventHandler {

IActionEventHandler& active();
void setActiveHandler(std::shared_ptr<IActionEventHandler> handler);

} // namespace ActionEventHandler

} // namespace Kelvo::Marchfall::Dungeon
