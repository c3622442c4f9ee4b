#pragma once

#include "core/futures/fwd.h"
#include "ui/elements/interactive.h"
#include "ui/panels/panel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZuRuntime::UI {

/// The part of `AsyncPopupPanelElement` that is the same for all kinds of request.
class AsyncPopupPanelElementBase : public PopupPanelElement {
public:
    /// The requests set aside; the shown one does not count.
    int enquiryCount() const { return static_cast<int>(enquiries.size()); }
    /// False when none is set aside.
    bool tryShowNextEnquiry();

    /// Fails the shown request with "Forced Clean Up".
    void hidePanel() override;
    virtual void hideAndReject(std::string message);

protected:
    struct EnquiryBase {
        virtual ~EnquiryBase() = default;
        virtual bool isCompleted() const = 0;
        virtual void reject(const ErrorPtr& error) const = 0;
    };
    using EnquiryPtr = std::shared_ptr<EnquiryBase>;

    AsyncPopupPanelElementBase();

    /// Throws the `InvalidOperationException` of a popup that is asked for its request while it shows none.
    [[noreturn]] static void throwShowingNoRequest(const std::string& panelPath);
    /// Fails `enquiry` as aborted.
    static void abort(const EnquiryBase& enquiry);

    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    virtual void onClickClose() = 0;
    /// After the popup has come up; and after it has gone on to another request while up.
    virtual void _onPanelShown() {}
    virtual void _onNextEnquiryShown() {}
    /// Before a request is settled, while it is still the current one.
    virtual void cleanUp() {}
    /// The real hide, after the last request.
    virtual void _hidePanel() { PopupPanelElement::hidePanel(); }

    ButtonElement& closeButton;

private:
    template <class T, class R>
    friend class AsyncPopupPanelElement;

    virtual void draw(const EnquiryBase& enquiry) = 0;
    /// Shows the last of them.
    void enqueue(const std::vector<EnquiryPtr>& newEnquiries);
    void showTop(bool isNext);
    /// Moves on from the shown request, and gives it to be settled. Null when there is none.
    EnquiryPtr retireCurrent();
    /// Null when none is left.
    EnquiryPtr takeSetAside();

    std::vector<EnquiryPtr> enquiries;
    EnquiryPtr current;
    bool isUp = false; // from a fresh show to the real hide
};

/// A popup that answers requests of type `T` with futures of `R`. The newest request is always the one shown; an
/// unanswered one is set aside, and comes back when everything newer is settled. A future completes last of all, so its
/// handlers find the popup already hidden or showing the next request.
///
/// Only the calls that make requests touch a promise, so a popup's own code needs no more of the futures than their
/// names; whoever calls `enquire` includes "core/futures/future.h".
template <class T, class R>
class AsyncPopupPanelElement : public AsyncPopupPanelElementBase {
public:
    /// A request as the popup keeps it: what it shows, and the answer it owes.
    struct Enquiry : EnquiryBase {
        explicit Enquiry(T data) : data(std::move(data)) {}

        virtual void resolve(R result) const = 0;
        /// The answer that `enquire` gave for it.
        virtual Future<R> future() const = 0;

        T data;
    };

    Future<R> enquire(T data) {
        const auto enquiry = std::make_shared<PromisedEnquiry>(std::move(data));
        enqueue({enquiry});
        return enquiry->promise.future();
    }

    /// Shows the requests from the last to the first, and answers in the order of the list; `reversed` turns both
    /// round. Fails with the first that fails. Throws for an empty list when there is nothing else to show.
    /// This and `enquireOr` are defined in "ui/panels/async_popup_impl.h", which their callers include.
    Future<std::vector<R>> enquire(const std::vector<T>& data, bool reversed);

    /// As above, not reversed, with an aborted request counting as `abortResult`.
    Future<std::vector<R>> enquireOr(const std::vector<T>& data, R abortResult);

    virtual void hideAndResolve(R result) {
        if (const EnquiryPtr settled = retireCurrent())
            typed(*settled).resolve(std::move(result));
    }

    /// These settle the requests set aside, newest first, calling `action` before each; the shown one stays.
    void abortRemaining(const std::function<void(const T&)>& action = {}) {
        while (const EnquiryPtr enquiry = takeSetAside()) {
            if (action)
                action(typed(*enquiry).data);
            abort(*enquiry);
        }
    }
    void resolveRemaining(const std::function<R(const T&)>& resultFunc, const std::function<void(const T&)>& action) {
        while (const EnquiryPtr enquiry = takeSetAside()) {
            action(typed(*enquiry).data);
            typed(*enquiry).resolve(resultFunc(typed(*enquiry).data));
        }
    }

    /// Null while no request is shown.
    Enquiry* currentEnquiry() const { return static_cast<Enquiry*>(current.get()); }
    T& currentData() const {
        if (!current)
            throwShowingNoRequest(panelPath());
        return currentEnquiry()->data;
    }

protected:
    /// Draws a request.
    virtual void setData(const T& data) = 0;

private:
    /// Defined where a request is made, and only there.
    struct PromisedEnquiry final : Enquiry {
        using Enquiry::Enquiry;

        bool isCompleted() const override { return promise.isCompleted(); }
        void reject(const ErrorPtr& error) const override { promise.reject(error); }
        void resolve(R result) const override { promise.resolve(std::move(result)); }
        Future<R> future() const override { return promise.future(); }

        Promise<R> promise;
    };

    static const Enquiry& typed(const EnquiryBase& enquiry) { return static_cast<const Enquiry&>(enquiry); }
    void draw(const EnquiryBase& enquiry) final { setData(typed(enquiry).data); }

    std::vector<Future<R>> enquireEach(const std::vector<T>& data, bool reversed) {
        std::vector<EnquiryPtr> made;
        std::vector<Future<R>> answers;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto enquiry = std::make_shared<PromisedEnquiry>(data[reversed ? data.size() - 1 - i : i]);
            answers.push_back(enquiry->promise.future());
            made.push_back(enquiry);
        }
        enqueue(made);
        return answers;
    }
};

} // namespace ZuRuntime::UI
