/*
 * Keeps a short log in a singleton and shows it through one scene object that is made when first
 * needed. `LogString` and `Clear` change the stored lines and then call `CreateInstance`; the
 * component copies the lines to its label late in each frame. As the lines live apart from the
 * component, they survive the loss of the object that shows them.
 */
#include "runtime/scene/gui_debug.h"

#include "core/singleton.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace ZuRuntime {
namespace {

/// Above every screen and popup.
constexpr int guiDebugSortingOrder = 32000;

struct GUIDebugLines : Singleton<GUIDebugLines> {
    std::deque<std::string> lines;
    Engine::Handle<GUIDebug> shower;
};

} // namespace

void GUIDebug::CreateInstance() {
    GUIDebugLines& state = GUIDebugLines::instance();
    // The handle is empty before the first call and after the shower is destroyed; in both cases a
    // new one is made.
    if (state.shower)
        return;
    Engine::SceneObject& object = Engine::SceneObject::create("_GUIDebug");
    state.shower = &object.addComponent<GUIDebug>();
}

void GUIDebug::LogString(std::string text) {
    std::deque<std::string>& lines = GUIDebugLines::instance().lines;
    // Room is made first: at 21 lines the oldest goes, and the new one brings the count back to
    // 21.
    while (lines.size() >= maxLines)
        lines.pop_front();
    lines.push_back(std::move(text));
    CreateInstance();
}

void GUIDebug::Log(std::initializer_list<std::string_view> objs) {
    std::string text;
    for (const std::string_view each : objs) {
        if (!text.empty())
            text += ", ";
        text += each;
    }
    LogString(std::move(text));
}

void GUIDebug::Clear() {
    GUIDebugLines::instance().lines.clear();
    CreateInstance();
}

const std::deque<std::string>& GUIDebug::mLines() {
    return GUIDebugLines::instance().lines;
}

GUIDebug* GUIDebug::mInstance() {
    return GUIDebugLines::instance().shower.get();
}

void GUIDebug::onCreated() {
    sceneObject().addComponent<Engine::Canvas>().setSortingOrder(guiDebugSortingOrder);
    Engine::SceneObject& labelObject = Engine::SceneObject::create("Lines", &sceneObject());
    labelObject.rectTransform().fillParent();
    Engine::Text& text = labelObject.addComponent<Engine::Text>();
    text.setAlignment(Engine::Alignment::TopLeft);
    text.setWrap(false);
    text.setFontSize(24);
    label = &text;
    showLines();
}

void GUIDebug::onLateFrame() {
    showLines();
}

void GUIDebug::showLines() {
    std::string text;
    for (const std::string& line : mLines()) {
        text += line;
        text += '\n';
    }
    // The text is rebuilt on each call, but the label is touched only when it differs from what
    // was last set.
    if (label && text != shown) {
        label->setText(text);
        shown = std::move(text);
    }
}

} // namespace ZuRuntime
