#pragma once

#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "game/screens/formation/formation_ui.h"
#include "game/screens/states/screen_state.h"

#include <memory>

namespace Kelvo::Marchfall::UI {

/// The formation editor. Leaving it with unsaved edits, or on another page than the battle's, asks first whether to
/// save; the answer saves or discards, and the same change is then requested again.
class FormationState final : public ScreenState<GameStateID::UI_Formation, FormationUI> {
public:
    /// The next showing hides the navigation and menu bars.
    static inline bool hideMenuBar = false;

    ~FormationState() override;

    static void goToFormation(const std::string& formationKey, int page, bool hideMenu,
                              const std::string& preferenceKey, bool allowResetStage);
    static void goToMainFormation(int page);

    /// Gives the editor's save button to whichever formation state is current, and starts making the editor's view,
    /// hidden, so that its first opening finds it made.
    static void initializeUI();
    bool canExit(GameStateID nextState, const StateParamPtr& stateParam) override;

private:
    OverlayOption overlay() const override;
    void showPanel(const StateParamPtr& param, GameStateID prevState) override;
    void onExit(GameStateID nextState) override;
    void onManualSaveClicked();
    /// Restarts the battle's stage with the formation's page.
    static void restartStage(const std::string& formationKey, int page);

    /// Held by pointer, with the destructor out of line, so that this header needs only the futures' names.
    std::unique_ptr<Future<bool>> confirmRequestFuture;
    Lifetime question;
};

} // namespace Kelvo::Marchfall::UI
