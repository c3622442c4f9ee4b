/*
 * Runs a popup through a stack of requests. enqueue puts new ones on top and showTop shows the
 * last; retireCurrent then moves on to the next or hides the popup, and hands the old request back
 * to be settled. The show may finish later, once the view has loaded, so onPanelShown decides by
 * isUp whether the popup is really coming up.
 */
#include "ui/panels/async_popup.h"

#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/throw_error.h"

namespace ZuRuntime::UI {
namespace {

/// Marks a show in which one request follows another while the popup stays up.
struct NextEnquiryParam final : StateParamOf<NextEnquiryParam> {};

} // namespace

AsyncPopupPanelElementBase::AsyncPopupPanelElementBase()
    : closeButton(add<ButtonElement>("closeButton", [this] { onClickClose(); })) {}

void AsyncPopupPanelElementBase::enqueue(const std::vector<EnquiryPtr>& newEnquiries) {
    // A current request that is already answered is dropped here, not set aside.
    const bool interrupts = current && !current->isCompleted();
    if (interrupts)
        enquiries.push_back(current);
    // With A shown and B, C added, the list is A, B, C: C shows now, then B, then A again.
    enquiries.insert(enquiries.end(), newEnquiries.begin(), newEnquiries.end());
    if (enquiries.empty())
        throwError<InvalidOperationException>("The popup was given no request to show: " + panelPath());
    showTop(interrupts);
}

bool AsyncPopupPanelElementBase::tryShowNextEnquiry() {
    if (enquiries.empty())
        return false;
    showTop(true);
    return true;
}

void AsyncPopupPanelElementBase::showTop(bool isNext) {
    // The local pointer keeps the request alive even if a hook called by showPanel replaces
    // current.
    const EnquiryPtr shown = current = takeSetAside();
    showPanel(isNext ? std::make_shared<NextEnquiryParam>() : nullptr);
    if (current == shown) // a show hook may have settled or replaced it
        draw(*shown);
}

AsyncPopupPanelElementBase::EnquiryPtr AsyncPopupPanelElementBase::takeSetAside() {
    if (enquiries.empty())
        return nullptr;
    EnquiryPtr top = std::move(enquiries.back());
    enquiries.pop_back();
    return top;
}

void AsyncPopupPanelElementBase::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    // The marker alone is not enough: a request that replaces one still waiting for the view needs
    // the full show.
    if (isUp && dynamic_cast<const NextEnquiryParam*>(stateParam.get())) {
        // Counts as a stack change, or hideTopPopup would take this popup's entry away although it
        // stays up.
        keepStackEntry();
        return _onNextEnquiryShown();
    }
    isUp = true;
    PopupPanelElement::onPanelShown(stateParam, prevState);
    _onPanelShown();
}

AsyncPopupPanelElementBase::EnquiryPtr AsyncPopupPanelElementBase::retireCurrent() {
    cleanUp();
    EnquiryPtr retired = std::exchange(current, nullptr);
    if (!tryShowNextEnquiry()) {
        isUp = false;
        _hidePanel();
    }
    return retired;
}

void AsyncPopupPanelElementBase::hidePanel() {
    hideAndReject("Forced Clean Up");
}

void AsyncPopupPanelElementBase::hideAndReject(std::string message) {
    if (const EnquiryPtr settled = retireCurrent())
        settled->reject(Exception(std::move(message)));
}

void AsyncPopupPanelElementBase::abort(const EnquiryBase& enquiry) {
    // enquireOr recognises this error and answers with its abort result, while other errors fail
    // its list.
    enquiry.reject(futures::abortedError());
}

void AsyncPopupPanelElementBase::throwShowingNoRequest(const std::string& panelPath) {
    throwError<InvalidOperationException>("The popup is showing no request: " + panelPath);
}

} // namespace ZuRuntime::UI
