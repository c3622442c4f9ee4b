#pragma once

#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// Where a tap on a widget leads when that is a screen, which is itself made of widgets. The application fills these
/// in.
struct WidgetLinks : Singleton<WidgetLinks> {
    /// Shows a hero's page, only to be looked at.
    std::function<void(const std::string& characterId)> showCharacter;
    std::function<void(const LocalizationKey& title, const LocalizationKey& text)> showInformation;
    /// Shows the page of `characterIds[index]`, from which the player may page through the others.
    std::function<void(std::vector<std::string> characterIds, int index)> inspectCharacters;
    /// Closes the hero's page if it is open.
    std::function<void()> closeCharacter;
    /// Lists the rewards of an achievement category, such as the levels of a gacha group.
    std::function<void(const std::string& category)> showAchievementCategory;
    /// Tells what an item is, such as a summoned pet.
    std::function<void(const GameItemPtr& item)> showItem;
};

} // namespace Kelvo::Marchfall::UI
