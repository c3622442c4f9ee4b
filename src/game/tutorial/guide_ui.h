#pragma once

#include "core/events/registration.h"
#include "core/observable/fwd.h"
#include "framework/game_states/game_state_id.h"
#include "game/info/namespaces.h"
#include "ui/panels/panel.h"

namespace ZuGameEngine {
struct ActiveQuestRecord;
}

namespace Kelvo::Marchfall::Tutorial {

/// Shows a new player the way to what the current guide quest asks for: a hand on the button to press, and a word of
/// what it does. Its look is named after the quest and the screen, such as "guide2-UI_Character", or "Claim-UI_Home"
/// while a finished quest waits to be claimed; the view has a look for each step it teaches, and a hand shows only
/// while the widget that it points at is on the screen. Once the guide has been followed to its end, nothing shows.
class GuideUI final : public StatefulUIPanelElement<std::string> {
public:
    static GuideUI& instance();
    static bool hasInstance();
    GuideUI(const GuideUI&) = delete;
    GuideUI& operator=(const GuideUI&) = delete;

    GuideUI();

    /// The look for that quest on that screen; empty for none.
    static std::string lookFor(const ActiveQuestRecord* guideQuest, GameStateID screen);

private:
    void refresh();

    SingleSeqPtr<std::shared_ptr<const ActiveQuestRecord>> guideQuest;
    RegistrationGroup watches; // of members of this one process-wide panel
};

} // namespace Kelvo::Marchfall::Tutorial
