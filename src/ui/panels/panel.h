#pragma once

#include "core/state_param.h"
#include "ui/core/stateful.h"

#include <memory>

namespace ZuEngine {
class Lifetime;
class Registration;
} // namespace ZuEngine

namespace ZuRuntime::UI {

/// A whole screen or dialog: the root of an element tree, which `UIRoot::attachUI` ties to a view. It starts hidden.
/// What it writes before the view has loaded appears when the view does.
class UIPanelElement : public UIElement {
public:
    UIPanelElement();
    ~UIPanelElement() override;

    void initialize(std::string path) { panelPath_ = std::move(path); }
    const std::string& panelPath() const { return panelPath_; }

    /// Enables the panel and calls `onPanelShown`: at once when the view exists, otherwise when it has loaded, unless
    /// the panel was hidden or shown anew meanwhile. `prevState` is the game state that was left.
    void showPanel(StateParamPtr param = nullptr, int prevState = -1);
    virtual void hidePanel() { setEnabled(false); }

protected:
    virtual void onPanelShown(const StateParamPtr& /*stateParam*/, int /*prevState*/) {}
    /// Told when a show has to wait for the view to load.
    virtual void onShowAwaitsView() {}
    bool hasView() const;

private:
    std::string panelPath_;
    std::unique_ptr<Lifetime> pendingShow; // ends the wait for the view of an earlier show
};

/// A panel with tabs or modes.
template <class T>
class StatefulUIPanelElement : public Stateful<T, UIPanelElement> {};

/// A panel that, while it is shown, lies on the one stack of popups, which the back key works down.
class PopupPanelElement : public UIPanelElement {
public:
    ~PopupPanelElement() override;

    /// The front one is last. A popup lies on it once for each show, and one that was hidden while another was in
    /// front stays until it comes to the top.
    static const std::vector<PopupPanelElement*>& popupUIStack();
    /// What the back key does. False when there is no popup.
    static bool hideTopPopup();
    /// Hides every popup on the stack, and those whose show still waits for their view, which would otherwise come
    /// up after whatever the clearing was for.
    static void clearPopupStacks();

    void hidePanel() override;
    /// Leaves the stack if this popup is on top.
    void popSelf();

    /// Whether, shown in front, it hides the popups behind it, so that no other title or close button shows around
    /// it. A small popup that tells about a part of the one behind, such as a tooltip, leaves that one in sight.
    virtual bool coversPopupsBehind() const { return true; }
    /// While a popup in front covers this one, "canvasCovered" is true, and a view that asks for it is out of sight.
    bool isCovered() const { return covered; }
    /// Whether it is coming up by a clip that fades it in. Until that ends it covers nothing: the popups behind stay in
    /// sight under it, and what lies beneath them all does not show through.
    bool isOpening() const { return opening; }

protected:
    /// An override calls this, which pushes the popup.
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void onShowAwaitsView() override;
    bool isTopPopup() const;
    /// Tells the stack that this popup has moved on to another request, and so keeps its entry.
    static void keepStackEntry();
    /// True for a popup that each push brings up by an opening clip: it comes onto the stack opening.
    virtual bool opensByClip() const { return false; }
    /// Begins an opening again while the popup is up, or ends one. Leaving the stack ends it too.
    void setOpening(bool value);

private:
    friend struct PopupStack;
    void setCovered(bool value);

    bool covered = false;
    bool opening = false;
};

/// Details that lie open inside a screen, such as a skill's tooltip or a node's description: the back key closes the
/// latest of them before it reaches the popups and the screen under them.
namespace OpenDetails {

/// The detail stays listed until the registration ends or the back key runs `close`.
[[nodiscard]] Registration add(std::function<void()> close);
/// Runs the latest detail's close; false when none is open.
bool closeLatest();

} // namespace OpenDetails

/// What pops out of a screen or a popup over everything else, such as an open dropdown with the catch-all area that
/// closes it: a popup that comes up closes it, as the popup would otherwise lie under it and take no tap.
namespace PoppedOut {

/// Listed until the registration ends or a popup comes up, which runs `close`.
[[nodiscard]] Registration add(std::function<void()> close);

} // namespace PoppedOut

} // namespace ZuRuntime::UI
