#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"

namespace ZuEngine {
struct LocalizationKey;
}

namespace Kelvo::Marchfall::UI {

/// Where a tap on a widget leads when that is a screen, which is itself made of widgets. The application implements
/// every one and installs them before the screens are made.
class WidgetLinks {
public:
    virtual ~WidgetLinks() = default;

    /// The links in force; an `InvalidOperationException` while none are installed.
    static WidgetLinks& active();
    static void setActive(std::shared_ptr<WidgetLinks> links);

    /// Shows a hero's page, only to be looked at.
    virtual void showCharacter(const std::string& characterId) = 0;
    virtual void showInformation(const LocalizationKey& title, const LocalizationKey& text) = 0;
    /// Shows the page of `characterIds[index]`, from which the player may page through the others.
    virtual void inspectCharacters(std::vector<std::string> characterIds, int index) = 0;
    /// Closes the hero's page if it is open.
    virtual void closeCharacter() = 0;
    /// Presents a summoned hero, and answers when the player is done with it.
    virtual Future<bool> presentSummonedCharacter(const std::string& characterId, bool isNew) = 0;
    /// Lists the rewards of an achievement category, such as the levels of a gacha group.
    virtual void showAchievementCategory(const std::string& category) = 0;
    /// Tells what an item is, such as a summoned pet.
    virtual void showItem(const GameItemPtr& item) = 0;
};

} // namespace Kelvo::Marchfall::UI
