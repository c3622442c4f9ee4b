#include "ui/panels/panel.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"

#include <optional>

namespace ZuRuntime::UI {
namespace {

/// Where a view is drawn among the others: by the sorting order of the nearest canvas that has one, then by its place
/// in the tree, a later place over an earlier one. None for a popup whose view is not there.
struct DrawingPlace {
    int order = 0;
    std::vector<int> path; // the sibling index of each object from the root down
};

std::optional<DrawingPlace> drawingPlaceOf(const PopupPanelElement& popup) {
    const ZuScope* view = UIRoot::instance().findPanel(popup.panelPath());
    if (!view)
        return std::nullopt;
    DrawingPlace place;
    bool hasOrder = false;
    for (const Engine::SceneObject* object = &view->sceneObject(); object; object = object->parent()) {
        place.path.insert(place.path.begin(), object->siblingIndex());
        const Engine::Canvas* canvas = hasOrder ? nullptr : object->getComponent<Engine::Canvas>();
        if (canvas && canvas->sortingOrder()) {
            place.order = *canvas->sortingOrder();
            hasOrder = true;
        }
    }
    return place;
}

/// False where it is not known.
bool isDrawnOver(const PopupPanelElement& upper, const PopupPanelElement& lower) {
    const std::optional<DrawingPlace> up = drawingPlaceOf(upper), low = drawingPlaceOf(lower);
    if (!up || !low)
        return false;
    if (up->order != low->order)
        return up->order > low->order;
    return up->path > low->path;
}

} // namespace

/// The popups in the order in which they came up; the front one is last.
struct PopupStack : Singleton<PopupStack> {
    /// A popup shown again while it is up moves to the top instead of standing in the stack twice: the stale entry
    /// would eat a later back key and report the popup as hidden twice.
    void push(PopupPanelElement& popup) {
        std::erase(entries, &popup);
        entries.push_back(&popup);
        popup.opening = popup.opensByClip();
        ++changes;
        updateCovers();
    }
    void pop() {
        entries.back()->opening = false;
        entries.pop_back();
        ++changes;
        updateCovers();
    }
    /// Leaving the stack ends an opening: a hide cuts it short, and the next push begins anew.
    void remove(PopupPanelElement& popup) {
        if (std::erase(entries, &popup) > 0) {
            popup.opening = false;
            ++changes;
        }
        updateCovers();
    }
    void forget(PopupPanelElement& popup) {
        changes += std::erase(entries, &popup);
        std::erase(coveredOnes, &popup);
        std::erase(awaiting, &popup);
    }

    /// Every popup behind the frontmost one that is shown, covers and has come up is covered. One that is still
    /// opening leaves the popups behind it as they were, but for those that are drawn over it, which would hide its
    /// opening: they are covered at once, with whatever they cover.
    void updateCovers() {
        std::vector<PopupPanelElement*> nowCovered;
        std::vector<const PopupPanelElement*> openings;
        bool behindCover = false;
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            PopupPanelElement& popup = **entry;
            const bool isCovered =
                behindCover || std::ranges::any_of(openings, [&popup](const PopupPanelElement* opening) {
                    return !isDrawnOver(*opening, popup);
                });
            if (isCovered)
                nowCovered.push_back(&popup);
            if (!popup.enabled() || !popup.coversPopupsBehind())
                continue;
            if (popup.opening && !isCovered)
                openings.push_back(&popup);
            else
                behindCover = true;
        }
        const std::vector<PopupPanelElement*> before = std::exchange(coveredOnes, nowCovered);
        for (PopupPanelElement* popup : before) {
            if (std::ranges::find(nowCovered, popup) == nowCovered.end())
                popup->setCovered(false);
        }
        for (PopupPanelElement* popup : nowCovered)
            popup->setCovered(true);
    }

    std::vector<PopupPanelElement*> entries;
    std::vector<PopupPanelElement*> coveredOnes;
    /// Shown, but not yet on the stack, as their view still loads.
    std::vector<PopupPanelElement*> awaiting;
    /// While the clearing hides those: having never come onto the stack, they find it empty with good reason.
    bool clearingAwaiting = false;
    std::uint64_t changes = 0;
};

namespace {

struct CloseList {
    struct Entry {
        std::uint64_t id;
        std::function<void()> close;
    };
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
};

struct OpenDetailList : CloseList, Singleton<OpenDetailList> {};
struct PoppedOutList : CloseList, Singleton<PoppedOutList> {};

template <class List>
Registration addToList(std::function<void()> close) {
    List& list = List::instance();
    const std::uint64_t id = list.nextId++;
    list.entries.push_back({id, std::move(close)});
    return Registration::ending([id] {
        if (List* open = Singletons::find<List>())
            std::erase_if(open->entries, [id](const CloseList::Entry& entry) { return entry.id == id; });
    });
}

/// Closes what popped out before the popup came up; what a close opens anew stays listed.
void closePoppedOut() {
    PoppedOutList* list = Singletons::find<PoppedOutList>();
    if (!list)
        return;
    for (CloseList::Entry& entry : std::exchange(list->entries, {})) {
        if (entry.close)
            entry.close();
    }
}

} // namespace

Registration OpenDetails::add(std::function<void()> close) {
    return addToList<OpenDetailList>(std::move(close));
}

Registration PoppedOut::add(std::function<void()> close) {
    return addToList<PoppedOutList>(std::move(close));
}

bool OpenDetails::closeLatest() {
    OpenDetailList* list = Singletons::find<OpenDetailList>();
    if (!list || list->entries.empty())
        return false;
    // Off the list before it runs, as a close usually ends its own registration, and may open another detail.
    const std::function<void()> close = std::move(list->entries.back().close);
    list->entries.pop_back();
    if (close)
        close();
    return true;
}

UIPanelElement::UIPanelElement() : pendingShow(std::make_unique<Lifetime>()) {
    UIElement::setEnabled(false);
}

UIPanelElement::~UIPanelElement() = default;

void UIPanelElement::showPanel(StateParamPtr param, int prevState) {
    setEnabled(true);
    if (isBlank(panelPath_))
        throwError<InvalidOperationException>("UI panel has not been loaded or initialized.");
    pendingShow->reset();
    const auto notify = pendingShow->guard([this, param = std::move(param), prevState] {
        if (enabled())
            onPanelShown(param, prevState);
    });
    UIRoot::instance().getPanelFuture(panelPath_, true).onSuccess([notify] { notify(); });
    if (!hasView())
        onShowAwaitsView();
}

bool UIPanelElement::hasView() const {
    return UIRoot::instance().findPanel(panelPath_) != nullptr;
}

PopupPanelElement::~PopupPanelElement() {
    if (PopupStack* stack = Singletons::find<PopupStack>())
        stack->forget(*this);
}

void PopupPanelElement::setOpening(bool value) {
    PopupStack* stack = Singletons::find<PopupStack>();
    if (!stack || std::ranges::find(stack->entries, this) == stack->entries.end())
        return; // off the stack nothing opens, and the next push decides
    if (std::exchange(opening, value) != value)
        stack->updateCovers();
}

void PopupPanelElement::setCovered(bool value) {
    if (std::exchange(covered, value) != value)
        setProperty(BinderProperty::canvasCovered, value);
}

const std::vector<PopupPanelElement*>& PopupPanelElement::popupUIStack() {
    return PopupStack::instance().entries;
}

bool PopupPanelElement::hideTopPopup() {
    PopupStack& stack = PopupStack::instance();
    if (stack.entries.empty())
        return false;
    const std::uint64_t before = stack.changes;
    stack.entries.back()->hidePanel();
    // An entry that its popup does not take away would block the stack for good.
    if (stack.changes == before)
        stack.pop();
    return true;
}

void PopupPanelElement::clearPopupStacks() {
    while (hideTopPopup()) {
    }
    PopupStack& stack = PopupStack::instance();
    stack.clearingAwaiting = true;
    struct Clearing {
        bool& flag;
        ~Clearing() { flag = false; }
    } const clearing{stack.clearingAwaiting};
    while (!stack.awaiting.empty()) {
        PopupPanelElement* popup = stack.awaiting.back();
        stack.awaiting.pop_back();
        // Its view, once loaded, finds it hidden and brings nothing up. A request set aside may show next, to wait
        // again and be taken in turn.
        if (popup->enabled())
            popup->hidePanel();
    }
}

void PopupPanelElement::keepStackEntry() {
    ++PopupStack::instance().changes;
}

void PopupPanelElement::onShowAwaitsView() {
    std::vector<PopupPanelElement*>& awaiting = PopupStack::instance().awaiting;
    if (std::ranges::find(awaiting, this) == awaiting.end())
        awaiting.push_back(this);
}

void PopupPanelElement::onPanelShown(const StateParamPtr&, int) {
    std::erase(PopupStack::instance().awaiting, this);
    PopupStack::instance().push(*this);
    closePoppedOut();
}

void PopupPanelElement::hidePanel() {
    UIPanelElement::hidePanel();
    popSelf();
}

bool PopupPanelElement::isTopPopup() const {
    return !popupUIStack().empty() && popupUIStack().back() == this;
}

void PopupPanelElement::popSelf() {
    PopupStack& stack = PopupStack::instance();
    std::erase(stack.awaiting, this);
    if (popupUIStack().empty()) {
        if (!stack.clearingAwaiting)
            LogUtil::logError("Popup stack is empty at hide panel: " + panelPath());
    } else { // also from below the top: a popup that closes behind another must not leave its entry for the back key
        stack.remove(*this);
    }
}

} // namespace ZuRuntime::UI
