#include "engine/scene/component_class.h"
#include "engine/ui/text.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"
#include "ui/core/binder.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Handle;
using Engine::Vec2;

/// A strip across which a message slides a few times, after which the strip hides.
class CanvasAnnoucementBinder final : public CanvasBinder {
public:
    enum class Horizontal { None, Left, Right };
    BOOST_DESCRIBE_NESTED_ENUM(Horizontal, None, Left, Right)
    enum class Vertical { None, Upward, Downward };
    BOOST_DESCRIBE_NESTED_ENUM(Vertical, None, Upward, Downward)

private:
    void onCreated() override {
        if (content)
            contentScope = &content->sceneObject().getOrAddComponent<ZuScope>();
    }

    void onStarted() override {
        onClearTrigger();
        CanvasBinder::onStarted();
    }

    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::itemTrigger, &CanvasAnnoucementBinder::onItemTrigger);
        monitorProperty(BinderProperty::clearTrigger, &CanvasAnnoucementBinder::onClearTrigger);
    }

    void onItemTrigger(PropertyMapPtr message) {
        if (!content)
            return;
        contentScope->setProperty(std::move(message));
        placeAtStart();
        loopCount = 0;
        timer = -delay;
        pendingCalculation = true;
        setEnabled(true);
    }

    void onClearTrigger() {
        placeAtStart();
        setEnabled(false);
    }

    /// Puts the content just outside the edge it enters by, and measures its way out of the other.
    void placeAtStart() {
        const Vec2 direction((horizontalDirection == Horizontal::Right) - (horizontalDirection == Horizontal::Left),
                             (verticalDirection == Vertical::Upward) - (verticalDirection == Vertical::Downward));
        if (!content || direction == Vec2())
            return;
        endPos = direction * (content->size() + rectTransform().size());
        const Vec2 moves = glm::abs(direction);
        const Vec2 entryEdge = (1.0f - direction) / 2.0f;
        content->setAnchors(glm::mix(content->anchorMin(), entryEdge, moves),
                            glm::mix(content->anchorMax(), entryEdge, moves));
        content->setPivot(glm::mix(content->pivot(), 1.0f - entryEdge, moves));
        content->setAnchoredPosition({});
    }

    void onLateFrame() override {
        timer += frameDelta(useUnscaledTime);
        if (timer < 0)
            return;
        if (std::exchange(pendingCalculation, false))
            placeAtStart(); // by now the content has the size of its message
        const float duration = std::max(std::abs(endPos.x), std::abs(endPos.y)) / speed;
        content->setAnchoredPosition(endPos * Engine::inverseLerp(0, duration, timer));
        if (timer <= duration)
            return;
        timer = -delay;
        if (++loopCount >= loop) {
            setEnabled(false);
            hideSceneObject();
        }
    }

    Handle<Engine::RectTransform> content;
    int loop = 3;
    float speed = 200;
    float delay = 0; ///< before each pass
    bool useUnscaledTime = true;
    Horizontal horizontalDirection = Horizontal::None;
    Vertical verticalDirection = Vertical::None;

    Handle<ZuScope> contentScope;
    Vec2 endPos{};
    int loopCount = 0;
    float timer = 0; // negative during the delay
    bool pendingCalculation = false;

    ENGINE_FIELDS(CanvasBinder, content, loop, speed, delay, useUnscaledTime, horizontalDirection, verticalDirection)
};

/// Scrolls a line that is wider than its parent round and round. A copy follows it, and when that has reached the
/// start, both jump back unseen.
class RichTextAutoScrollLeft final : public Engine::Component {
    void onCreated() override { findOwn(*this, myRichText); }

    void onStarted() override {
        if (!myRichText || !sceneObject().parent())
            return setEnabled(false);
        auto& twin = Engine::instantiate(*this, sceneObject().parent());
        copy = twin.myRichText;
        // The copy only mirrors the label: without this it would bind, translate and copy itself in turn.
        for (const auto& component : twin.sceneObject().components()) {
            if (component.get() != copy.get() && !component->as<Engine::ILayoutSelfController>() &&
                !component->as<Engine::MeshModifier>())
                component->setEnabled(false);
        }
        copy->sceneObject().setActive(false);
    }

    void onLateFrame() override {
        const Vec2 widths(myRichText->preferredSize().x, sceneObject().parent()->rectTransform().size().x);
        const bool overflows = widths.x > widths.y;
        const float round = widths.x + widths.y * paddingPercent;
        const bool changed = std::exchange(lastWidths, widths) != widths;
        if (!changed && !overflows)
            return;

        timer += Engine::Time::unscaledDeltaTime();
        if (changed || (timer - scrollDelay) * scrollSpeed > round)
            timer = 0;
        const float displacement = std::max(timer - scrollDelay, 0.0f) * scrollSpeed;
        myRichText->rectTransform().setAnchoredPosition({-displacement, 0});
        copy->sceneObject().setActive(overflows);
        copy->setText(myRichText->text());
        copy->rectTransform().setAnchoredPosition({round - displacement, 0});
    }

    Handle<Engine::Text> myRichText;
    float scrollSpeed = 20;
    float scrollDelay = 2;
    float paddingPercent = 0.2f; ///< the gap after the text, as a share of the parent's width

    Handle<Engine::Text> copy;
    Vec2 lastWidths{}; // of the text and of the parent
    float timer = 0;

    ENGINE_FIELDS(Engine::Component, myRichText, scrollSpeed, scrollDelay, paddingPercent)
};

} // namespace

void registerMovingTexts(Engine::ComponentRegistry& registry) {
    registry.add<CanvasAnnoucementBinder, RichTextAutoScrollLeft>();
}

} // namespace ZuRuntime::UI
