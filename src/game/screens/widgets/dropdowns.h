#pragma once

#include "core/callbacks.h"
#include "core/events/registration.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/states.h"
#include "ui/anim/animation_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

/// A button that opens a list of options. "enable" is that of the list, and "state" the choice shown on the button. An
/// option's click is the owner's business: it calls `select` and then `endSelection`.
template <class T>
class AnimatedDropdownSelectionElement : public UISequence<T> {
public:
    using Action = UIElement::Action;

    static constexpr std::string_view ANIM_SHOW = "show";
    static constexpr std::string_view ANIM_HIDE = "hide";

    explicit AnimatedDropdownSelectionElement(bool clearSelectionOnHide) {
        button.setLeftClick([this] { isOpen ? endSelection() : startSelection(); });
        animation.setFinishCallback([this, clearSelectionOnHide](const std::string& name) {
            if (name != ANIM_HIDE || isOpen)
                return;
            this->setEnabled(false);
            if (clearSelectionOnHide)
                selectionToggler.clear();
        });
        this->setEnabled(false);
    }

    void setOnStartSelection(Action action) { onStartSelection = std::move(action); }
    void setOnEndSelection(Action action) { onEndSelection = std::move(action); }

    /// Tells whether the selection changed.
    virtual bool select(T* element) { return selectionToggler.select(element); }
    virtual void setCurrentState(const std::string& state) { button.setCurrentState(state); }

    virtual void startSelection() {
        dispatch(onStartSelection);
        isOpen = true;
        // The open list and its catch-all area lie over the popups: one that comes up closes them. The back key closes
        // the list first, rather than the popup or the screen under it, which would leave it open for their return.
        poppedOut = PoppedOut::add([this] {
            if (isOpen)
                endSelection();
        });
        openDetail = OpenDetails::add([this] {
            if (isOpen)
                endSelection();
        });
        this->setEnabled(true);
        animation.playAnimation(ANIM_SHOW);
    }
    virtual void endSelection() {
        poppedOut = {};
        openDetail = {};
        dispatch(onEndSelection);
        isOpen = false;
        animation.playAnimation(ANIM_HIDE);
    }

protected:
    AnimationElement& animation = this->template add<AnimationElement>("");
    StateButtonElement<std::string>& button = this->template add<StateButtonElement<std::string>>("");
    SelectionToggler<T> selectionToggler;

private:
    Action onStartSelection;
    Action onEndSelection;
    bool isOpen = false;
    Registration poppedOut;
    Registration openDetail;
};

/// An option of a dropdown. Its state is its text, and "selectionState" tells whether it is the chosen one.
class OptionButtonElement : public Selectable<StateButtonElement<std::string>> {
public:
    explicit OptionButtonElement(std::string text = {});

    void setSelected(bool value) final;

private:
    StateControl<SelectedState>& selectionState = add<StateControl<SelectedState>>("selectionState");
};

/// Picks one of the formation's pages, which count from 1.
class FormationPageSelectionElement : public AnimatedDropdownSelectionElement<OptionButtonElement> {
public:
    using PageButtonElement = OptionButtonElement;

    FormationPageSelectionElement() : AnimatedDropdownSelectionElement(true) {}

    void initPages(int pageCount);
    /// Tells nobody.
    void setPage(int page);
    void setOnPageChanged(std::function<void(int page)> action) { onPageChanged = std::move(action); }
    void startSelection() override;

private:
    void choose(PageButtonElement& pageButton, int page);
    void selectCurrent();

    int currentIndex = 0;
    std::function<void(int)> onPageChanged;
};

} // namespace Kelvo::Marchfall::UI
