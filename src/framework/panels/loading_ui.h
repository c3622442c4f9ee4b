#pragma once

#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "framework/namespaces.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

#include <limits>
#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The full screen shown while the game starts: a message, a tip, and a bar that only rises within one showing.
class LoadingUI final : public UIPanelElement {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static LoadingUI& instance();
    static bool hasInstance();

    LoadingUI(const LoadingUI&) = delete;
    LoadingUI& operator=(const LoadingUI&) = delete;

    enum class LoadingUIState { start, normal };
    BOOST_DESCRIBE_NESTED_ENUM(LoadingUIState, start, normal)

    LoadingUI();
    ~LoadingUI() override;

    void showPanel(const std::string& loadingText, bool showLoadingBar = false);
    void showPanelLocalized(const std::string& localizationKey, bool showLoadingBar = false);
    void hidePanel() override;

    void updateLoadingBar(float progress);
    /// Follows the future in place of any other, until it completes or the panel is hidden.
    template <class T>
    void monitorProgress(const Future<T>& future) {
        follow(future.asAny());
    }
    /// Picks another tip, unless the last is too fresh.
    void refreshTips();
    void setVersion(const std::string& version);

private:
    void follow(Future<> future);
    void showProgress(float progress);
    void collectTips();

    StateControl<LoadingUIState>& state = add<StateControl<LoadingUIState>>("", LoadingUIState::start);
    SpriteElement& loadingBar = add<SpriteElement>("loadingBar");
    std::vector<std::string> tipKeys;
    float lastProgress = 0;
    double lastUpdateTime = std::numeric_limits<double>::lowest();
    std::unique_ptr<Registration> nextStep; // by pointer, so that this header needs only the token's name
    Lifetime lifetime;
};

/// The small overlay that blocks touches and the back key while something is awaited. Shows nest: it goes with the
/// last hide. A popup that comes up while it is shown waits for the player, such as a video or the rewards of what was
/// awaited: the overlay steps out of sight and lets go of the back key until that popup has gone, so that nothing the
/// player must answer lies under it. What lay open before it came up stays covered.
class MiniLoadingUI final : public UIPanelElement {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static MiniLoadingUI& instance();
    static bool hasInstance();

    MiniLoadingUI();
    ~MiniLoadingUI() override;
    MiniLoadingUI(const MiniLoadingUI&) = delete;
    MiniLoadingUI& operator=(const MiniLoadingUI&) = delete;

    void showPanel(bool showLoadingBar = false);
    void hidePanel() override;

    void setLoadingProgress(float progress) { loadingBar.setFill(progress); }
    /// The bar shows the mean progress of all that were added since the overlay came up.
    template <class T>
    void addLoadingFuture(const Future<T>& future) {
        loadingFutures.push_back(future.asAny());
        updateLoadingProgress();
    }
    template <class T>
    void showWhileWaiting(const Future<T>& future) {
        if (future.isCompleted())
            return;
        showPanel();
        future.onComplete(lifetime.guard([this] { hidePanel(); }));
    }

private:
    void updateLoadingProgress();
    /// Each frame while it is shown.
    void watchPopups();
    void stepAside(bool aside);

    SpriteElement& loadingBar = add<SpriteElement>("loadingBar");
    /// The popups that lay open when the overlay came up.
    std::vector<const PopupPanelElement*> popupsBelow;
    bool isAside = false;
    // This and `nextStep` by pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> popupWatch;
    std::vector<Future<>> loadingFutures;
    int showingCount = 0;
    std::unique_ptr<Registration> nextStep;
    Lifetime lifetime;
};

namespace MiniLoadingUIExtensions {

template <class T>
Future<T> showMiniLoadingWhileWaiting(Future<T> future) {
    MiniLoadingUI::instance().showWhileWaiting(future);
    return future;
}

} // namespace MiniLoadingUIExtensions
using MiniLoadingUIExtensions::showMiniLoadingWhileWaiting;

} // namespace ZuGameEngine
