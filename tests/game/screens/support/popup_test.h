#pragma once

#include "framework/support/player_data_test.h"
#include "game/info/namespaces.h"
#include "game/screens/support/recording_links.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

/// The game's features over the shipped tables, with the screens' components, the reward notice and the mailbox, for
/// popups bound to their real views.
class PopupTest : public PlayerDataTest {
protected:
    PopupTest();

    /// Attaches the popup to its view and loads it.
    void attach(const std::string& viewPath, UIPanelElement& panel);
    /// Clicks a button of an element by its path, as a binder would.
    static void click(UIElement& element, std::string_view path = {});
    /// A key of a child, read by its path.
    static std::string text(UIElement& element, std::string_view path, std::string_view key);
    static bool isOnStack(const PopupPanelElement& popup);
    static void back();

    std::shared_ptr<RecordingHomeLinks> homeLinks = std::make_shared<RecordingHomeLinks>();
    std::shared_ptr<RecordingWidgetLinks> widgetLinks = std::make_shared<RecordingWidgetLinks>();
};

} // namespace Kelvo::Marchfall::UI
