/*
 * Runs the dropdown filters and the sort button above a list. A tap on an option goes through
 * `select` to the owner's setter, and the owner's getter is asked again whenever the dropdown
 * opens, so the dropdown holds no value of its own. `SortingFilterElement` ties the dropdowns
 * together with a shared blocker, and `CharacterSortingFilterElement` binds three of them to the
 * fields of one `Filter`, announcing the whole filter after each choice.
 */
#include "game/screens/widgets/sorting_filter.h"

#include "game/info/character_info.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

DropDownFilterElement::DropDownFilterElement() : AnimatedDropdownSelectionElement(true) {
    AnimatedDropdownSelectionElement::setCurrentState("");
    selectionToggler.select(allButton);
}

bool DropDownFilterElement::select(FilterButtonElement* element) {
    return AnimatedDropdownSelectionElement::select(element ? element : &allButton);
}

void DropDownFilterElement::setOptions(const std::vector<std::string>& texts, std::function<void(int)> onChosen,
                                       std::function<std::string()> getChosenText) {
    chosenText = std::move(getChosenText);
    const auto bindOption = [&](FilterButtonElement& option, int index) {
        // The index and the callback are copied because the handler outlives this call; the button
        // is captured by reference, so it does not keep itself alive.
        option.setLeftClick([this, &option, index, onChosen] {
            // The owner hears of a tap only if `select` accepts it, but the dropdown closes either
            // way.
            if (select(&option)) {
                onChosen(index);
                setCurrentState(option.currentState());
            }
            endSelection();
        });
    };

    bindOption(allButton, -1);
    std::vector<Ptr> options;
    // The index is the position in `texts`, which `setValues` uses to look up the value: with
    // rarities 1 to 6, the third button passes 2 and `values[2]` is 3.
    for (int index = 0; const std::string& text : texts)
        bindOption(*options.emplace_back(std::make_shared<FilterButtonElement>(text)), index++);
    setSequence(std::move(options));
}

void DropDownFilterElement::startSelection() {
    // Calling an empty `std::function` would throw, so a dropdown without options yet is handled
    // here.
    const std::string chosen = chosenText ? chosenText() : "";
    // Falls back to "All" first, so that it stays selected when no option matches the owner's
    // current value.
    select(nullptr);
    forEach([&](const Ptr& option) {
        if (option->currentState() == chosen)
            select(option.get());
    });
    AnimatedDropdownSelectionElement::startSelection();
}

SortingFilterElement::SortingFilterElement(SortingState defaultSortingOrder)
    : raycastBlocker(add<ButtonElement>("raycastBlocker", [this] { cancel(); })),
      sortButton(add<StateButtonElement<SortingState>>("sortButton", [this] {
          // Anything but ascending turns into ascending, so the first tap on a bar that starts
          // descending gives ascending.
          changeSort(currentSort() == SortingState::ascending ? SortingState::descending : SortingState::ascending);
      })) {
    raycastBlocker.setEnabled(false);
    // Set directly instead of through `changeSort`, as nobody can have registered for the event
    // during construction.
    sortButton.setCurrentState(defaultSortingOrder);
}

void SortingFilterElement::changeSort(SortingState sort) {
    sortButton.setCurrentState(sort);
    dispatch(_onSortChanged, sort);
}

void SortingFilterElement::cancel() {
    for (DropDownFilterElement* filter : filters)
        filter->endSelection();
}

void SortingFilterElement::start() {
    // Must come before the blocker is enabled: a dropdown that closes here runs its end callback,
    // which disables the blocker again.
    cancel();
    dispatch(_onStartSelection);
    raycastBlocker.setEnabled(true);
}

DropDownFilterElement& SortingFilterElement::addFilter(std::string_view path) {
    auto& filter = add<DropDownFilterElement>(path);
    filter.setOnStartSelection([this] { start(); });
    filter.setOnEndSelection([this] {
        raycastBlocker.setEnabled(false);
        dispatch(_onEndSelection);
    });
    filters.push_back(&filter);
    return filter;
}

template <class T>
void CharacterSortingFilterElement::addPart(std::string_view path, const std::vector<T>& values,
                                            std::optional<T>& part) {
    const auto setValue = [this, &part](std::optional<T> value) {
        // Stored before the dispatch, so that listeners receive the filter with the new value in
        // it.
        part = value;
        dispatch(_onFilterChanged, filter);
    };
    // `part` is captured by reference in both callbacks, so it has to be a field that lives as
    // long as the dropdown. A later change to it shows the next time the dropdown opens.
    setFilterElement(path, values, setValue, [&part] { return part; });
}

CharacterSortingFilterElement::CharacterSortingFilterElement() : SortingFilterElement(SortingState::descending) {
    using enum CharacterClass;
    // The value type is deduced from the optional field, because a braced list gives nothing to
    // deduce for a vector parameter.
    addPart("characterTypeFilter", {CharacterType::Hero, CharacterType::Squad}, filter.type);
    addPart("characterClassFilter", {Tank, Melee, Ranged, Support}, filter.class_);
    addPart("characterRarityFilter", {1, 2, 3, 4, 5, 6}, filter.rarity);
}

bool CharacterSortingFilterElement::isFiltered(const CharacterInfo& info, const Filter& filter) {
    // True means that the hero stays in the list. An absent choice falls back to the hero's own
    // value and so matches: with only `class_` set to Tank, a Tank of any rarity passes and a
    // Melee hero fails.
    return !info.hidden && filter.class_.value_or(info.class_) == info.class_ &&
           filter.type.value_or(info.type) == info.type && filter.rarity.value_or(info.rarity) == info.rarity;
}

} // namespace Kelvo::Marchfall::UI
