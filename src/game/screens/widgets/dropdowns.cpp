/*
 * Fills the page dropdown and keeps three things in step: the zero-based currentIndex, the
 * one-based page text on the button and the selected option. A click on an option goes through
 * choose, which selects it, stores and reports the page, and then closes the list.
 */
#include "game/screens/widgets/dropdowns.h"

#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

OptionButtonElement::OptionButtonElement(std::string text) {
    setCurrentState(std::move(text));
    setSelected(false);
}

void OptionButtonElement::setSelected(bool value) {
    selectionState.setCurrentState(value ? SelectedState::selected : SelectedState::deselected);
    Selectable::setSelected(value);
}

void FormationPageSelectionElement::initPages(int pageCount) {
    std::vector<Ptr> pages;
    for (int page = 1; page <= pageCount; ++page) {
        auto& pageButton = *pages.emplace_back(std::make_shared<PageButtonElement>(std::to_string(page)));
        pageButton.setLeftClick([this, &pageButton, page] { choose(pageButton, page); });
    }
    selectionToggler.clear();
    setSequence(std::move(pages));
    // Keeps the current page if it still exists: index 4 with 3 pages gives min(5, 3) = 3, and a
    // count of 0 gives page 1.
    setPage(std::max(1, std::min(currentIndex + 1, pageCount)));
    selectCurrent();
}

void FormationPageSelectionElement::setPage(int page) {
    currentIndex = page - 1;
    setCurrentState(std::to_string(page));
}

void FormationPageSelectionElement::startSelection() {
    // The selection is cleared when the hide animation ends, so each opening has to mark the
    // current page again.
    selectCurrent();
    AnimatedDropdownSelectionElement::startSelection();
}

void FormationPageSelectionElement::choose(PageButtonElement& pageButton, int page) {
    // Picking the page that is already selected reports nothing and just closes the list.
    if (select(&pageButton)) {
        setPage(page);
        dispatch(onPageChanged, page);
    }
    endSelection();
}

void FormationPageSelectionElement::selectCurrent() {
    select(currentIndex >= 0 && currentIndex < count() ? at(currentIndex).get() : nullptr);
}

} // namespace Kelvo::Marchfall::UI
