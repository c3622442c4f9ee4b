/*
 * Builds the setting in which popup tests run: recording links in place of real navigation,
 * shipped tables, registered features and loaded views for the loading panel and the reward
 * notice. The constructor prepares all of this and registers the controller and login steps
 * through onLogIn. A test then attaches its own popup, presses buttons through click and reads
 * what the view was given through text.
 */
#include "game/screens/support/popup_test.h"

#include "core/futures/future.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/user_data.h"
#include "framework/support/mailbox.h"
#include "game/audio/components.h"
#include "game/features/features.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/components.h"
#include "game/screens/widgets/item_popups.h"
#include "ui/binders/image_binder.h"
#include "ui/panels/ui_root.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {
namespace {

/// The game's reward notice.
class ShownNotices final : public RewardDispatcher::NoticePresenter {
public:
    // Hands the request to the real notice panel, so its future is settled by that panel and not
    // at once.
    Future<bool> inquire(const RewardData& rewards) override { return RewardNoticeUI::instance().inquire(rewards); }
};

} // namespace

PopupTest::PopupTest() {
    HomeLinks::setActive(homeLinks);
    WidgetLinks::setActive(widgetLinks);
    registerAudioComponents(registry());
    registerScreenComponents(registry());
    ImageLoader::initialize("", true);
    loadShippedTables();
    registerFeatures();
    onLogIn(initializeControllers);
    onLogIn(processLogin);
    attach("LocalUI/MiniLoadingUI", MiniLoadingUI::instance());
    attach("UI/RewardNoticeUI", RewardNoticeUI::instance());
    RewardDispatcher::setNoticePresenter(std::make_shared<ShownNotices>());
    installMailbox();
}

// Waits for the load to finish, so a test can use the view as soon as this returns.
void PopupTest::attach(const std::string& viewPath, UIPanelElement& panel) {
    UIRoot::instance().attachUI(viewPath, panel);
    await(UIRoot::instance().loadPanel(viewPath, true));
}

// Runs the callback stored on the element, without a pointer event. An empty path means the
// element itself, here and in `text`.
void PopupTest::click(UIElement& element, std::string_view path) {
    invoke(path.empty() ? element : element.add(path), BinderProperty::leftClickCallback);
}

std::string PopupTest::text(UIElement& element, std::string_view path, std::string_view key) {
    return (path.empty() ? element : element.add(path)).getProperty(key).toText();
}

bool PopupTest::isOnStack(const PopupPanelElement& popup) {
    const auto& stack = PopupPanelElement::popupUIStack();
    return std::ranges::find(stack, &popup) != stack.end();
}

void PopupTest::back() {
    GameStateMachine::instance().backButton();
}

} // namespace Kelvo::Marchfall::UI
