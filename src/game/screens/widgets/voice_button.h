#pragma once

#include "core/events/registration.h"
#include "core/futures/future_control.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/cell.h"
#include "ui/anim/animation_elements.h"

namespace Kelvo::Marchfall::Info {
struct CharacterInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

/// Plays a hero's line, and shows its words in a bubble for as long as it lasts. Hidden for a hero without one.
class CharacterVoiceButtonElement : public ButtonElement {
public:
    static constexpr std::string_view ANIM_SHOW = "show";
    static constexpr std::string_view ANIM_HIDE = "hide";

    void setCharacterGreetings(const CharacterInfo& info);
    void setGachaGreetings(const CharacterInfo& info);
    /// Stops the line and removes the bubble.
    void resetGreeting();
    void playAudio(const std::string& eventName);

private:
    void setLine(const std::string& eventName, const LocalizationKey& words);

    AnimationElement& animation = add<AnimationElement>("animation");
    TextElement& text = add<TextElement>("");
    FutureControl<> loading;
    Registration hideTask;
};

} // namespace Kelvo::Marchfall::UI
