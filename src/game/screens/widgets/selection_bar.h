#pragma once

#include "core/observable/map_sequences.h"
#include "core/observable/mutable_map.h"
#include "game/screens/widgets/tabs.h"

namespace Kelvo::Marchfall::UI {

/// A row of tabs that the screen registers by key, of which at most one is selected.
template <class T>
class SelectionBarElement : public UISequence<TabButtonElement> {
public:
    SelectionBarElement() { setSequence(tabs->values()); }

    MapPtr<T, Ptr> elementMap() const { return tabs; }
    /// Hears of each tab that the player newly selects.
    void setOnTabClick(std::function<void(const T&)> action) { onClickTab = std::move(action); }

    /// A key that is registered already keeps its tab. An empty path gives no red dot.
    void registerTab(const T& key, const LocalizationKey& text, const NoticePath& notificationPath = {}) {
        if (!tabs->containsKey(key))
            addTab(key, notificationPath).setLocalizedText(text);
    }
    void registerPlainTab(const T& key, const std::string& text, const NoticePath& notificationPath = {}) {
        if (!tabs->containsKey(key))
            addTab(key, notificationPath).setText(text);
    }

    /// Tells nobody, and ignores an unknown key.
    void select(const T& key) {
        if (const Ptr tab = tabs->valueOr(key))
            toggler.select(tab);
    }
    void clearSelectionBar() {
        toggler.clear();
        tabs->clear();
    }

private:
    TabButtonElement& addTab(const T& key, const NoticePath& notificationPath) {
        const auto tab = std::make_shared<TabButtonElement>();
        tab->setLeftClick([this, key, &clicked = *tab] {
            if (const auto action = onClickTab; toggler.select(clicked) && action)
                action(key);
        });
        if (!notificationPath.empty())
            tab->setNotificationPath(notificationPath);
        tabs->add(key, tab);
        return *tab;
    }

    MutableMapPtr<T, Ptr> tabs = MutableMap<T, Ptr>::create();
    SelectionToggler<TabButtonElement> toggler;
    std::function<void(const T&)> onClickTab;
};

} // namespace Kelvo::Marchfall::UI
