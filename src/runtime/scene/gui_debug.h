#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "runtime/namespaces.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {
class Text;
}

namespace ZuRuntime {

/// Lines of text over everything else on the screen, for a developer who has no terminal beside the device. The
/// newest lines stay, oldest at the top. The one object that shows them outlasts the scenes.
class GUIDebug final : public Engine::Component {
public:
    static constexpr std::size_t maxLines = 21;

    /// Makes the object that shows the lines, unless it is there already.
    static void CreateInstance();
    static void LogString(std::string text);
    /// The values joined by ", ".
    static void Log(std::initializer_list<std::string_view> objs);
    static void Clear();

    static const std::deque<std::string>& mLines();
    static GUIDebug* mInstance();

    void onCreated() override;
    void onLateFrame() override;

private:
    void showLines();

    Engine::Handle<Engine::Text> label;
    std::string shown;
};

} // namespace ZuRuntime
