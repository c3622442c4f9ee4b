/*
 * Turns per-frame button requests into lasting canvas objects. Each call to button takes the next
 * slot in call order, creates its objects on first use, and then writes position, text and colours
 * onto them anew. A click arrives through the toolkit's event and only sets the slot's flag, which
 * the next call for that slot returns and clears. A frame must run begin, then the button calls,
 * then end, since begin restarts the slot count and end hides the slots beyond it.
 */
#include "devtools/debug_gui.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/application.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace Kelvo::Marchfall {

// Must stay at one address for its lifetime, because the click listener writes to pressed through
// a raw pointer.
struct DebugGui::Slot {
    Engine::Handle<Engine::SceneObject> object;
    Engine::Handle<Engine::Image> background;
    Engine::Handle<Engine::Text> label;
    bool pressed = false;
    Registration click;
};

DebugGuiStyle DebugGuiStyle::button() {
    return {};
}

DebugGui::DebugGui(Engine::SceneObject& owner, int sortingOrder) {
    Engine::SceneObject& object = Engine::SceneObject::create("DebugGui", &owner);
    Engine::Canvas& rootCanvas = object.addComponent<Engine::Canvas>();
    rootCanvas.setSortingOrder(sortingOrder);
    root = &object;
    canvas = &rootCanvas;
}

DebugGui::~DebugGui() {
    // The root hangs below the owner and may already be gone, so the handle is tested first.
    if (root)
        root->destroy();
}

Engine::Vec2 DebugGui::screenSize() {
    return Engine::Vec2(Engine::Application::instance().screenSize());
}

void DebugGui::begin() {
    // Without this reset each frame would go on past the last slot and create new objects.
    used = 0;
}

DebugGui::Slot& DebugGui::slotAt(std::size_t index) {
    // A slot whose object has been destroyed is not reused; a new one is built below and replaces
    // it.
    if (index < slots.size() && slots[index]->object)
        return *slots[index];
    // Indices come from used++, so the vector grows by one place at most, and that null place is
    // filled before returning. Both button and end rely on finding no null slot.
    if (index >= slots.size())
        slots.resize(index + 1);
    auto slot = std::make_unique<Slot>();
    Engine::SceneObject& object = Engine::SceneObject::create("Button", root.get());
    Engine::RectTransform& rect = object.rectTransform();
    // Anchor and pivot sit at the parent's top left corner, which is why button negates y to move
    // downwards.
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    slot->background = &object.addComponent<Engine::Image>();
    Engine::Button& button = object.addComponent<Engine::Button>();
    // Moving the unique_ptr into the vector, or growing the vector, leaves the Slot itself where
    // it is, so this pointer stays valid.
    Slot* raw = slot.get();
    slot->click = button.onClick().subscribe([raw] { raw->pressed = true; });

    Engine::SceneObject& labelObject = Engine::SceneObject::create("Label", &object);
    labelObject.rectTransform().fillParent();
    slot->label = &labelObject.addComponent<Engine::Text>();
    slot->object = &object;
    slots[index] = std::move(slot);
    return *slots[index];
}

bool DebugGui::button(const Engine::Rect& pixels, const std::string& label, const DebugGuiStyle& style) {
    if (!root)
        return false;
    Slot& slot = slotAt(used++);
    // The canvas is scaled to the screen: its units are pixels divided by the scale.
    const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.f;
    Engine::SceneObject& object = *slot.object;
    object.setName(label);
    Engine::RectTransform& rect = object.rectTransform();
    // At scale 2, a rectangle at (490, 40) of 480 by 40 pixels becomes position (245, -20) and
    // size 240 by 20.
    rect.setAnchoredPosition({pixels.x / scale, -pixels.y / scale});
    rect.setSizeDelta({pixels.width / scale, pixels.height / scale});
    slot.background->setColor(style.background);
    if (slot.label->text() != label)
        slot.label->setText(label);
    slot.label->setColor(style.textColor);
    slot.label->setFontSize(style.fontSize / scale);
    slot.label->setMinFontSize(style.fontSize / scale / 2);
    object.setActive(true);
    // Reading clears the flag, so a click is reported once, and several clicks between two calls
    // count as one.
    return std::exchange(slot.pressed, false);
}

void DebugGui::end() {
    for (std::size_t index = used; index < slots.size(); ++index) {
        Slot& slot = *slots[index];
        // Drops a click that nobody asked about, so it is not reported when the slot returns,
        // perhaps for another button.
        slot.pressed = false;
        if (slot.object)
            slot.object->setActive(false);
    }
}

} // namespace Kelvo::Marchfall
