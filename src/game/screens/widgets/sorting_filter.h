#pragma once

#include "game/info/character_type.h"
#include "game/screens/widgets/dropdowns.h"

#include <optional>

namespace Kelvo::Marchfall::Info {
struct CharacterInfo;
}

namespace Kelvo::Marchfall::UI {

using FilterButtonElement = OptionButtonElement;

/// A dropdown over the values of one filter, with "allButton" for no filter, when its state is empty.
class DropDownFilterElement : public AnimatedDropdownSelectionElement<FilterButtonElement> {
public:
    DropDownFilterElement();

    /// Null selects "All".
    bool select(FilterButtonElement* element) override;

    /// The value lives with the owner; an absent one is "All". Each button's state is its value's text.
    template <class T>
    void setValues(const std::vector<T>& values, std::function<void(std::optional<T>)> setValue,
                   std::function<std::optional<T>()> getValue) {
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const T& value : values)
            texts.push_back(PropertyValue(value).toText());
        setOptions(
            texts, [=](int index) { setValue(index < 0 ? std::nullopt : std::optional(values[index])); },
            [=] { return getValue() ? PropertyValue(*getValue()).toText() : std::string(); });
    }
    void startSelection() override;

private:
    /// `onChosen` gets -1 for "All".
    void setOptions(const std::vector<std::string>& texts, std::function<void(int)> onChosen,
                    std::function<std::string()> getChosenText);

    FilterButtonElement& allButton = add<FilterButtonElement>("allButton");
    std::function<std::string()> chosenText;
};

/// A sort button and any number of filters, of which one is open at a time; "raycastBlocker" closes it. It only keeps
/// the choices: the screen sorts and filters.
class SortingFilterElement : public UIElement {
public:
    explicit SortingFilterElement(SortingState defaultSortingOrder);

    SortingState currentSort() const { return sortButton.currentState(); }
    void changeSort(SortingState sort);
    void setOnSortChanged(std::function<void(SortingState)> action) { _onSortChanged = std::move(action); }
    void setOnStartSelection(Action action) { _onStartSelection = std::move(action); }
    /// Told whenever a dropdown closes, with a new choice or without one.
    void setOnEndSelection(Action action) { _onEndSelection = std::move(action); }
    /// Closes the dropdowns.
    void cancel();

    /// Adds a dropdown at `path`.
    template <class T>
    void setFilterElement(std::string_view path, const std::vector<T>& filterValues,
                          std::type_identity_t<std::function<void(std::optional<T>)>> setValue,
                          std::type_identity_t<std::function<std::optional<T>()>> getValue) {
        addFilter(path).setValues(filterValues, std::move(setValue), std::move(getValue));
    }

private:
    DropDownFilterElement& addFilter(std::string_view path);
    void start();

    ButtonElement& raycastBlocker;
    StateButtonElement<SortingState>& sortButton;
    std::vector<DropDownFilterElement*> filters;
    std::function<void(SortingState)> _onSortChanged;
    Action _onStartSelection;
    Action _onEndSelection;
};

/// The bar of the hero lists: type, class and rarity. It starts descending.
class CharacterSortingFilterElement : public SortingFilterElement {
public:
    struct Filter {
        std::optional<CharacterClass> class_;
        std::optional<CharacterType> type;
        std::optional<int> rarity;
    };

    CharacterSortingFilterElement();

    /// Whether the hero passes, and is to be shown.
    static bool isFiltered(const CharacterInfo& info, const Filter& filter);

    const Filter& currentFilter() const { return filter; }
    void setOnFilterChanged(std::function<void(const Filter&)> action) { _onFilterChanged = std::move(action); }

private:
    template <class T>
    void addPart(std::string_view path, const std::vector<T>& values, std::optional<T>& part);

    Filter filter;
    std::function<void(const Filter&)> _onFilterChanged;
};

} // namespace Kelvo::Marchfall::UI
