#pragma once

#include "framework/errors/error_resolution.h"
#include "ui/elements/display.h"
#include "ui/panels/animated_popup.h"

namespace ZuGameEngine {

struct ErrorConfirmationData {
    std::string message;
    ErrorResolution options = ErrorResolution::Ignore;
};

/// The one popup by which a failure reaches the player. It has a button for each resolution on offer and no other way
/// out; acting on the answer is the caller's business.
class ErrorConfirmationUI final : public AnimatedAsyncPopupPanelElement<ErrorConfirmationData, ErrorResolution> {
public:
    static ErrorConfirmationUI& instance();
    static bool hasInstance();
    ErrorConfirmationUI(const ErrorConfirmationUI&) = delete;
    ErrorConfirmationUI& operator=(const ErrorConfirmationUI&) = delete;

    using Data = ErrorConfirmationData;

    ErrorConfirmationUI();

    Future<ErrorResolution> showError(const ErrorPtr& error, ErrorResolution options);
    /// The player's text for any error, or for none.
    std::string extractMessage(const ErrorPtr& error, ErrorResolution options) const;
    /// For the message that tells of a ban.
    void setUserId(std::string id) { userId = std::move(id); }

private:
    void setData(const Data& data) override;
    void onClickClose() override {}
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;
    void addButton(std::string_view path, ErrorResolution answer);

    LabelElement& text = add<LabelElement>("text", "text");
    std::vector<std::pair<ErrorResolution, ButtonElement*>> buttons;
    std::string userId;
    bool backKeyBlocked = false; // the next request shows it again while it is up
};

} // namespace ZuGameEngine
