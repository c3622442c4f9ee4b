#pragma once

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/render/sprite.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/widgets.h"
#include "ui/namespaces.h"

namespace ZuRuntime::UI {

/// A component beside a `PageScroller` that adds a way to turn its pages.
struct IPageScrollModule {
    /// After each rebuild.
    virtual void setup() = 0;
    virtual void onPageChange(int /*currentPage*/) {}

protected:
    ~IPageScrollModule() = default;
};

/// Lays the children of a container out as pages the size of a viewport, and glides from one to another.
class PageScroller final : public Engine::Component {
public:
    /// When a glide arrives.
    SmartEvent<> pageLerpEndCallback;

    int pageCount() const { return static_cast<int>(pagePositions.size()); }
    int currentPage() const { return currentPage_; }
    int axis() const { return static_cast<int>(scrollDirection); }
    Engine::RectTransform& container() const { return *container_; }
    Engine::Vec2 viewportSize() const;
    void setContainer(Engine::RectTransform* pages, Engine::RectTransform* viewport);

    /// Lays the pages out again and shows the starting one.
    void ResetPage();
    /// An index is clamped to the pages. The current page changes as the glide starts.
    void SetPage(int index);
    void LerpToPage(int index);
    void NextScreen() { LerpToPage(currentPage_ + 1); }
    void PreviousScreen() { LerpToPage(currentPage_ - 1); }
    void PauseLerp() { isLerping = false; }
    int GetNearestPage() const;
    /// Lights that page's indicator.
    void SetPageSelection(int index);

    void onCreated() override;
    void onStarted() override { ResetPage(); }
    void onFrame() override;

private:
    void watchContainer();
    void scheduleReset();
    void SetPagePositions();
    void InitPageSelection();
    void pageUpdate(int page);

    int startingPage = 0;
    float decelerationRate = 10;
    Engine::Handle<Engine::Button> prevButton, nextButton;
    Engine::SpritePtr unselectedPage, selectedPage;
    Engine::Handle<Engine::SceneObject> pageSelectionIcons;
    Engine::Handle<Engine::RectTransform> container_, viewportRect;
    Engine::Axis scrollDirection = Engine::Axis::Horizontal;

    std::vector<Engine::Vec2> pagePositions; // of the container
    int currentPage_ = 0;
    bool isLerping = false;
    bool showsPageSelection = false;
    int selectedIcon = -1;
    bool scheduledReset = false;
    Registration containerReg, resetTask;
    RegistrationGroup watches;

    ENGINE_FIELDS(Engine::Component, startingPage, decelerationRate, prevButton, nextButton, unselectedPage,
                  selectedPage, pageSelectionIcons, container_, viewportRect, scrollDirection)
    ENGINE_ACTIONS(Engine::Component, NextScreen, PreviousScreen)
};

} // namespace ZuRuntime::UI
