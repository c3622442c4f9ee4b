#pragma once

#include "core/observable/collections.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"

namespace Kelvo::Marchfall::UI {

/// A tab with a text and a red dot; active while it is selected.
class TabButtonElement : public StateButtonElement<ActiveInactiveState>, public ISelectableElement {
public:
    TabButtonElement() { TabButtonElement::setSelected(false); }

    void setText(const std::string& value);
    /// Follows the language.
    void setLocalizedText(const LocalizationKey& key);
    void setNotificationPath(const NoticePath& path) { notification.setNotificationPath(path); }

    bool isSelected() const override { return currentState() == ActiveInactiveState::active; }
    void setSelected(bool value) override;

private:
    TextElement& text = add<TextElement>("");
    NotificationElement& notification = add<NotificationElement>("notification");
    Registration languageReg;
};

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

/// Tabs that are laid out in the view, which reports each by its name. One may be selected before that has happened.
template <class T>
class TabButtonSequence : public UIKeyedSequence<T> {
public:
    using Ptr = std::shared_ptr<T>;

    /// False when the view has not reported it yet.
    bool selectTab(const std::string& tabName) {
        currentTab = tabName;
        const Ptr tab = find(tabName);
        if (tab)
            toggler.select(tab);
        return tab != nullptr;
    }
    void deselect() {
        toggler.clear();
        currentTab.clear();
    }
    /// The tab last asked for, shown or not yet; empty when none is.
    const std::string& selectedTabName() const { return currentTab; }

protected:
    explicit TabButtonSequence(std::function<std::string(const T&)> keySelectFn)
        : UIKeyedSequence<T>(keySelectFn), nameOf(std::move(keySelectFn)) {
        this->setSequence(SeqPtr<Ptr>(seq));
        this->template setCallback<std::string>(BinderProperty::registerTabButtonCallback,
                                                [this](const std::string& name) { registerTabButton(name); });
    }

    virtual Ptr createTabElement(const std::string& tabName) = 0;
    virtual void registerTabButton(const std::string& tabName) {
        if (find(tabName)) // the view was bound anew
            return;
        const Ptr tab = createTabElement(tabName);
        if (tabName == currentTab)
            toggler.select(tab);
        seq->add(tab);
    }

    MutableSeqPtr<Ptr> seq = MutableSeq<Ptr>::create();
    SelectionToggler<T> toggler;
    std::string currentTab;

private:
    Ptr find(const std::string& tabName) const {
        for (const Ptr& tab : *seq)
            if (nameOf(*tab) == tabName)
                return tab;
        return nullptr;
    }

    std::function<std::string(const T&)> nameOf;
};

} // namespace Kelvo::Marchfall::UI
