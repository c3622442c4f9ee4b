#pragma once

#include "core/lifetime.h"
#include "framework/player_data/fwd.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace ZuGameEngine {

struct CloudSaveChoice {
    std::string playerId;
    LocalUserDataPtr localSaveData;
    LocalUserDataPtr cloudSaveData;
    bool isLinkAccount = false; ///< otherwise the question comes from a sync
};

/// Shows this device's save beside the cloud's. It answers true for the cloud's, after asking once more, since that
/// overwrites the progress made here.
class CloudSaveDataPopupUI final : public AnimatedAsyncPopupPanelElement<CloudSaveChoice, bool> {
public:
    static CloudSaveDataPopupUI& instance();
    static bool hasInstance();
    CloudSaveDataPopupUI(const CloudSaveDataPopupUI&) = delete;
    CloudSaveDataPopupUI& operator=(const CloudSaveDataPopupUI&) = delete;
    CloudSaveDataPopupUI() = default;

    using Data = CloudSaveChoice;
    enum class States { LinkAccount, SyncAccount };
    BOOST_DESCRIBE_NESTED_ENUM(States, LinkAccount, SyncAccount)

    Future<bool> inquire(Data data);

private:
    void setData(const Data& data) override;
    void onClickClose() override {}
    /// Only its two answers settle the question: taken away by the back key, it would leave both copies as they are
    /// with nothing decided, and the saves that follow could not reach the cloud.
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;
    void showConfirmPrompt();

    UIElement& local = add("local");
    UIElement& cloud = add("cloud");
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton", [this] { showConfirmPrompt(); });
    StateButtonElement<States>& cancelButton =
        add<StateButtonElement<States>>("cancelButton", [this] { hideAndResolve(false); });
    Lifetime lifetime;
    bool backKeyBlocked = false;
};

} // namespace ZuGameEngine
