#pragma once

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "game/info/namespaces.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Tutorial {

/// Lets a template announce a tutorial event of its own, from any of its event lists:
/// `Tap:TutorialEventTriggerBehaviour.trigger`.
class TutorialEventTriggerBehaviour final : public Engine::Component {
public:
    /// Nothing for a blank id.
    void trigger();

private:
    std::string eventId;

    ENGINE_FIELDS(Engine::Component, eventId)
    ENGINE_ACTIONS(Engine::Component, trigger)
};

/// The other way round: a template's answer to a tutorial event, such as the caption that a step of the tutorial asks
/// for. It listens for as long as it exists, shown or not.
class TutorialEventListenerBehaviour final : public Engine::Component {
public:
    TutorialEventListenerBehaviour();
    ~TutorialEventListenerBehaviour() override;

    void onCreated() override;
    void onDestroyed() override;

private:
    std::string eventId;
    Engine::EventList onTriggered;
    std::unique_ptr<Registration> watch; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(Engine::Component, eventId, onTriggered)
};

} // namespace Kelvo::Marchfall::Tutorial
