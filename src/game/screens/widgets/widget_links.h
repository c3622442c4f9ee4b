#pragma once

#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// Where a tap on a widget leads when that is a screen, which is itself made of widgets. The application fills these
/// in.
struct WidgetLinks : Singleton<WidgetLinks> {
    /// Shows a hero's page, only to be looked at.
    std::function<void(const std::string& characterId)> showCharacter;
    std::function<void(const LocalizationKey& title, const LocalizationKey& text)> showInformation;
};

} // namespace Kelvo::Marchfall::UI
