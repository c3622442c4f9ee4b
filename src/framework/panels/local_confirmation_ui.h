/*
 * Asks the player a question with a title, a message and a list of option buttons, and gives the
 * answer as a future. The caller fills the data and passes it to `inquire`; `setData` then turns
 * it into labels and buttons, and a tap resolves the question with an index.
 */
#pragma once

#include "framework/namespaces.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace ZuGameEngine {

struct LocalConfirmationData {
    enum class ButtonStyle { Red, Blue };
    BOOST_DESCRIBE_NESTED_ENUM(ButtonStyle, Red, Blue)

    struct OptionData {
        std::string text;
        ButtonStyle style = ButtonStyle::Blue;
    };

    std::string title;
    std::string message;
    // The order is part of the contract, since callers get back a position: moving an option
    // changes what its number means.
    std::vector<OptionData> options;
};

/// A question that can be asked before the game's screens exist. It answers the index of the option chosen.
class LocalConfirmationUI final : public AnimatedAsyncPopupPanelElement<LocalConfirmationData, int> {
public:
    static LocalConfirmationUI& instance();
    static bool hasInstance();
    LocalConfirmationUI(const LocalConfirmationUI&) = delete;
    LocalConfirmationUI& operator=(const LocalConfirmationUI&) = delete;
    LocalConfirmationUI() = default;

    using Data = LocalConfirmationData;
    using ButtonStyle = Data::ButtonStyle;
    using OptionData = Data::OptionData;

    Future<int> inquire(Data data);

private:
    using OptionButton = StateButtonElement<ButtonStyle>;

    void setData(const Data& data) override;
    // Does nothing, since a close has no option index to answer with.
    void onClickClose() override {}
    std::shared_ptr<OptionButton> createButton(int index, const OptionData& option);

    LabelElement& title = add<LabelElement>("title", "text");
    LabelElement& message = add<LabelElement>("message", "text");
    UISequence<OptionButton>& buttons = add<UISequence<OptionButton>>("buttons");
};

} // namespace ZuGameEngine
