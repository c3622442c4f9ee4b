#pragma once

#include "core/futures/aggregate.h"
#include "ui/panels/async_popup.h"

// The requests of a popup asked in a list, which wait for all their answers; few popups are asked so.
namespace ZuRuntime::UI {

template <class T, class R>
Future<std::vector<R>> AsyncPopupPanelElement<T, R>::enquire(const std::vector<T>& data, bool reversed) {
    return futures::sequence(enquireEach(data, reversed));
}

template <class T, class R>
Future<std::vector<R>> AsyncPopupPanelElement<T, R>::enquireOr(const std::vector<T>& data, R abortResult) {
    std::vector<Future<R>> answers = enquireEach(data, false);
    for (Future<R>& answer : answers) {
        answer = answer.recoverWith([abortResult](const ErrorPtr& error) {
            return futures::isAborted(error) ? futures::success(abortResult) : futures::failure<R>(error);
        });
    }
    return futures::sequence(answers);
}

} // namespace ZuRuntime::UI
