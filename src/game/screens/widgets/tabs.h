#pragma once

#include "core/events/registration.h"
#include "core/observable/mutable_seq.h"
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
