/*
 * Builds a picker's open list afresh on each opening and destroys it on closing. Opening lays a
 * blocker over the screen, then a copy of the template above it with a row for each option.
 * Choosing a row closes the list before setting the value, so whoever hears of the new value finds
 * it already closed.
 */
#include "engine/ui/dropdown.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr int listSortingOrder = 30000;

/// Covers the screen behind an open list, so that a press elsewhere only closes it.
class ListBlocker final : public HitArea, public IPointerDownHandler, public IDragHandler, public IScrollHandler {
public:
    Handle<Dropdown> owner;

    bool isHit(Vec2) const override { return true; }
    void onPointerDown(PointerEvent& event) override {
        event.eligibleForClick = false;
        owner->close();
    }
    void onDrag(PointerEvent&) override {}
    void onScroll(PointerEvent&) override {}
};

// The handle is emptied before the object is touched, so a callback during the teardown already
// finds the list closed. An empty handle does nothing.
void discard(Handle<SceneObject>& object) {
    if (SceneObject* doomed = std::exchange(object, {}).get()) {
        doomed->setActive(false);
        doomed->destroy();
    }
}

} // namespace

Dropdown::Dropdown() : openWatches(std::make_unique<RegistrationGroup>()) {
    pressedScale = 0.97f;
}

Dropdown::~Dropdown() = default;

const Event<int>& Dropdown::onValueChanged() const {
    return chosen.event();
}

// Rows of an open list match the old options, so it closes first. The index is kept but clamped
// again: 4 becomes 2 when three options remain, and that fires the event.
void Dropdown::setOptions(std::vector<std::string> value) {
    close();
    options_ = std::move(value);
    setValue(value_);
}

void Dropdown::addOptions(const std::vector<std::string>& more) {
    std::vector<std::string> all = options_;
    all.insert(all.end(), more.begin(), more.end());
    setOptions(std::move(all));
}

void Dropdown::setValue(int index) {
    // With no options the upper bound is -1, and taking the maximum last still gives 0; the
    // caption is then empty.
    index = std::max(0, std::min(index, int(options_.size()) - 1));
    const bool changed = std::exchange(value_, index) != index;
    showCaption();
    if (changed)
        chosen.fire(index);
}

void Dropdown::showCaption() {
    if (caption)
        caption->setText(value_ >= 0 && value_ < std::ssize(options_) ? options_[value_] : std::string());
}

void Dropdown::open() {
    if (isOpen() || !list || !isActiveAndEnabled() || !isInteractable())
        return;
    addBlocker();
    openList = &list->instantiate(list->parent());
    openList->getOrAddComponent<Canvas>().setSortingOrder(listSortingOrder);
    if (Toggle* sample = openList->getComponentInChildren<Toggle>(Search::IncludeInactive))
        addRows(*sample);
    openList->setActive(true);
    select();
}

void Dropdown::addRows(Toggle& sample) {
    sample.sceneObject().setActive(false);
    for (int index = 0; index < std::ssize(options_); ++index) {
        Toggle& row = instantiate(sample, sample.sceneObject().parent());
        row.sceneObject().setName("Option" + std::to_string(index));
        if (Text* label = row.getComponentInChildren<Text>(Search::IncludeInactive))
            label->setText(options_[index]);
        // Set before subscribing and without notifying, so that marking the current row does not
        // count as a choice.
        row.setIsOnWithoutNotify(index == value_);
        row.sceneObject().setActive(true);
        *openWatches += row.onValueChanged().subscribe([this, index](bool) {
            close();
            setValue(index);
        });
    }
}

void Dropdown::addBlocker() {
    blocker = &SceneObject::create("Blocker", &sceneObject());
    blocker->addComponent<Canvas>().setSortingOrder(listSortingOrder - 1);
    blocker->addComponent<ListBlocker>().owner = this;
}

void Dropdown::close() {
    openWatches->unregister();
    discard(openList);
    discard(blocker);
}

void Dropdown::onPointerClick(PointerEvent& event) {
    if (event.button == PointerButton::Left)
        open();
}

void Dropdown::onCancel() {
    // Asked before closing, which empties the handle that the answer comes from.
    if (isOpen())
        Input::instance().takeBackKey();
    close();
}

void Dropdown::onDisabled() {
    close();
    Selectable::onDisabled();
}

} // namespace Engine
