/*
 * Lets screen tests run over the game's packaged views and checks that what a screen writes
 * reaches a binder. A test registers the components, adds the shipped texts and shows its screen;
 * unboundKeysAre then compares the keys left unwatched with an expected list.
 */
#include "game/screens/support/view_keys.h"

#include "core/text/strings.h"
#include "engine/scene/scene_object.h"
#include "framework/support/tables.h"
#include "framework/tables/records/localization_info.h"
#include "game/audio/components.h"
#include "game/info/client_tables.h"
#include "game/models/components.h"
#include "game/screens/components.h"
#include "ui/binders/image_binder.h"
#include "ui/core/binder_property.h"
#include "ui/core/element.h"
#include "ui/core/scope.h"
#include "ui/core/unbound_keys.h"
#include "ui/panels/ui_root.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

void useGameViews(Engine::ComponentRegistry& registry) {
    registerAudioComponents(registry);
    registerAnimatedModelComponents(registry);
    registerScreenComponents(registry);
    ImageLoader::initialize("", true);
}

void addShippedTexts() {
    // Copied before the load and added again after it, so that a test's own row is the last one
    // written for its key.
    const std::vector<LocalizationInfo> own = LocalizationInfo::manager().values();
    loadShippedTable(LocalizationInfo::layout());
    addRows(own);
}

std::vector<std::string> unboundKeys(const std::string& viewPath) {
    const ZuScope* view = UIRoot::instance().findPanel(viewPath);
    // Reported as an entry, so that a view which was never loaded cannot pass for one with no
    // unbound keys.
    if (!view)
        return {viewPath + " is not loaded"};
    const std::string root = view->sceneObject().path();
    // Cuts the parents off: with a root at "A/B/HomeUI", the key "A/B/HomeUI/Bar: x.y" becomes
    // "HomeUI/Bar: x.y". Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps
    // the whole path.
    const std::size_t above = root.rfind('/') + 1;
    std::vector<std::string> keys;
    for (const std::string& key : findUnboundKeys(KeyReach::WholeViews)) {
        // The character after the root is part of the test, so a sibling such as "HomeUI2" is not
        // counted as "HomeUI".
        if (key.starts_with(root + "/") || key.starts_with(root + ":"))
            keys.push_back(key.substr(above));
    }
    return keys;
}

testing::AssertionResult unboundKeysAre(const std::string& viewPath, std::vector<std::string> expected) {
    const std::vector<std::string> found = unboundKeys(viewPath);
    // set_difference needs both ranges in ascending order. The expected keys are sorted here; the
    // found ones rely on the order in which findUnboundKeys gives them.
    std::ranges::sort(expected);
    std::vector<std::string> unlisted, watched;
    std::ranges::set_difference(found, expected, std::back_inserter(unlisted));
    std::ranges::set_difference(expected, found, std::back_inserter(watched));
    if (unlisted.empty() && watched.empty())
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    if (!unlisted.empty())
        failure << viewPath << " leaves keys unwatched that its list lacks:\n  " << join(unlisted, "\n  ") << "\n";
    if (!watched.empty())
        failure << viewPath << " lists keys that are now watched or no longer written:\n  " << join(watched, "\n  ");
    return failure;
}

bool takesPresses(ZuRuntime::UI::UIElement& screen, std::string_view path) {
    return screen.add(path).getProperty(ZuRuntime::UI::BinderProperty::interactable).toText() != "False";
}

} // namespace Kelvo::Marchfall::UI
