/*
 * Turns changes of activity, of the enabled flag and of fields into lifecycle callbacks. Both
 * setEnabled and fieldsChanged go through syncLifecycle, which compares the wanted state with the
 * flags `created` and `live`, and notify then makes the call and logs what it throws. Routines and
 * destruction are handed on to the Scene.
 */
#include "engine/scene/component.h"

#include "core/log.h"
#include "core/throw_error.h"
#include "engine/scene/scene.h"

#include <fmt/core.h>

namespace Engine {

std::size_t TypeQuery::nextIndex() {
    static std::size_t count = 0;
    return count++;
}

Component::~Component() {
    Scene::listedComponentFreed(listedSteps);
}

RectTransform& Component::rectTransform() const {
    return object->rectTransform();
}

const std::string& Component::name() const {
    return object->name();
}

std::string Component::description() const {
    return fmt::format("{} ({})", object->path(), type_->name());
}

void Component::setEnabled(bool value) {
    enabled_ = value;
    syncLifecycle();
}

void Component::destroyComponent() {
    if (this == &transform())
        throwError<InvalidOperationException>("An object cannot do without its transform: " + object->path());
    Scene::instance().doomedComponents.emplace_back(this);
}

void* Component::as(const TypeQuery& query) {
    return type_->cast(*this, query);
}

void Component::startRoutine(Routine routine) {
    if (!object->activeInHierarchy())
        return LogUtil::logError("A routine cannot start on an inactive object: " + description());
    Scene::instance().startRoutine(*this, std::move(routine));
}

void Component::stopRoutines() {
    if (std::exchange(hasRoutines, false))
        Scene::instance().stopRoutines(*this);
}

FieldRef Component::findField(std::string_view fieldName) {
    for (const Field& field : type_->fields()) {
        if (field.name == fieldName)
            return {reinterpret_cast<char*>(this) + field.offset, field.type};
    }
    return {};
}

void Component::fieldsChanged() {
    // A write through a FieldRef can change `enabled_` without setEnabled, so the lifecycle
    // catches up first.
    syncLifecycle();
    // A transform has to follow its fields even where nothing is active yet.
    if (this == &transform())
        onFieldsChanged();
    else
        notify(&Component::onFieldsChanged);
}

void Component::syncLifecycle() {
    if (!object) // still in its constructor
        return;
    const auto isActive = [this] { return object->activeInHierarchy() && !ending; };
    if (!created && isActive()) {
        // Set before the callback, so that a setEnabled inside onCreated does not run onCreated
        // again.
        created = true;
        creating = true;
        notify(&Component::onCreated);
        creating = false;
    }
    if (!isActive())
        stopRoutines();
    // While onCreated runs, a nested call stops here and the outer one settles the result. After
    // setEnabled(false) in onCreated, `live` and the wanted state are both false, so onEnabled is
    // not called.
    if (creating || live == (enabled_ && isActive()))
        return;
    // Flipped before the callback: a setEnabled(false) inside onEnabled then finds `live` true and
    // sends onDisabled.
    live = !live;
    if (live)
        Scene::instance().componentEnabled(*this);
    notify(live ? &Component::onEnabled : &Component::onDisabled);
}

void Component::notify(void (Component::*callback)()) {
    if (created && !ended)
        LogUtil::logFailures([&] { (this->*callback)(); });
}

} // namespace Engine
