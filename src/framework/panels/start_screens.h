#pragma once

#include "framework/namespaces.h"
#include "ui/elements/interactive.h"
#include "ui/panels/panel.h"

namespace ZuGameEngine {

/// Tells the player that this version is too old. There is no way past it but the store.
class AppUpdateConfirmationUI final : public UIPanelElement {
public:
    static AppUpdateConfirmationUI& instance();
    static bool hasInstance();
    AppUpdateConfirmationUI(const AppUpdateConfirmationUI&) = delete;
    AppUpdateConfirmationUI& operator=(const AppUpdateConfirmationUI&) = delete;
    AppUpdateConfirmationUI() = default;

    struct Param final : StateParamOf<Param> {
        explicit Param(std::string url) : url(std::move(url)) {}

        std::string url;
    };

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ButtonElement& okButton = add<ButtonElement>("okButton");
};

/// The title, which waits for a tap.
class TitleScreenUI final : public UIPanelElement {
public:
    static TitleScreenUI& instance();
    static bool hasInstance();
    TitleScreenUI(const TitleScreenUI&) = delete;
    TitleScreenUI& operator=(const TitleScreenUI&) = delete;
    TitleScreenUI() = default;

    void setClickStartButton(Action action) { startButton.setLeftClick(std::move(action)); }
    void setVersion(const std::string& version) { setProperty("version", version); }

private:
    ButtonElement& startButton = add<ButtonElement>("startButton");
};

} // namespace ZuGameEngine
