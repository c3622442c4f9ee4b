#pragma once

#include "core/enum_names.h"
#include "core/events/fwd.h"
#include "ui/core/element.h"

#include <algorithm>

namespace ZuRuntime::UI {

/// A dropdown whose options are members of an enumeration, in ascending order, and which answers with the member.
template <NamedEnum Enumeration>
class DropdownElement : public UIElement {
public:
    using Option = std::pair<Enumeration, std::string>;

    static constexpr std::string_view optionListProperty = "options";
    static constexpr std::string_view selectOptionProperty = "targetOption";
    static constexpr std::string_view selectCBProperty = "selectCB";

    DropdownElement() : DropdownElement([this](Enumeration option) { setCurrentValue(option); }) {}
    /// Selections go to `onSelect` and leave `currentValue` alone.
    explicit DropdownElement(std::function<void(Enumeration)> onSelect) { setSelectCallback(std::move(onSelect)); }

    Enumeration currentValue() const { return currentValue_; }
    void setCurrentValue(Enumeration value) {
        currentValue_ = value;
        onOptionSelected.fire(value);
    }

    /// Lists every member.
    void setOptions(const std::function<std::string(Enumeration)>& textOf) {
        std::vector<std::string> texts;
        for (const Enumeration member : getValuesAs<Enumeration>())
            texts.push_back(textOf(member));
        setOptions(std::move(texts));
    }
    void setOptions(std::vector<std::string> texts) { list(getValuesAs<Enumeration>(), std::move(texts)); }
    /// Lists only the members given.
    void setOptions(std::vector<Option> options) {
        std::ranges::stable_sort(options, {}, &Option::first);
        std::vector<Enumeration> members;
        std::vector<std::string> texts;
        for (auto& [member, text] : options) {
            members.push_back(member);
            texts.push_back(std::move(text));
        }
        list(std::move(members), std::move(texts));
    }

    /// These only tell the view, which reports the selection back. A member that is not listed is ignored.
    void selectIndex(int index) { setProperty(selectOptionProperty, index); }
    void selectOption(Enumeration option) {
        if (const auto found = std::ranges::find(listed, option); found != listed.end())
            selectIndex(static_cast<int>(found - listed.begin()));
    }

    void setSelectCallback(std::function<void(Enumeration)> onSelect) {
        setCallback<int>(selectCBProperty, [this, onSelect = std::move(onSelect)](int index) {
            if (onSelect && index >= 0 && index < std::ssize(listed))
                onSelect(listed[index]);
        });
    }
    /// The view's report goes to `callback` as it stands, with the index as its first argument.
    void setSelectCallback(OnElementCallback::Function callback) { setCallback(selectCBProperty, std::move(callback)); }

    SmartEvent<Enumeration> onOptionSelected;

private:
    void list(std::vector<Enumeration> members, std::vector<std::string> texts) {
        listed = std::move(members);
        setProperty(optionListProperty, PropertyValue::boxed(std::move(texts)));
    }

    std::vector<Enumeration> listed = getValuesAs<Enumeration>();
    Enumeration currentValue_{};
};

} // namespace ZuRuntime::UI
