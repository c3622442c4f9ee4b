/*
 * Runs a callback over indexes by booking one `NextFrame` task at a time; each step books its
 * successor until the count is reached.
 */
#include "game/screens/widgets/one_a_frame.h"

#include "runtime/scheduler/schedulers.h"

#include <utility>

namespace Kelvo::Marchfall::UI {

void OneAFrame::start(std::size_t count_, std::function<void(std::size_t)> add_) {
    stop();
    add = std::move(add_);
    count = count_;
    if (count > 0)
        task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
}

void OneAFrame::stop() {
    task = {};
    add = {};
    next = count = 0;
}

void OneAFrame::step() {
    task = {};
    const std::size_t index = next++;
    // Booked before the callback runs, so that a callback calling `stop` or `start` can still
    // cancel or replace it.
    if (next < count)
        task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
    const std::function<void(std::size_t)> adding = add; // it may start another run
    adding(index);
}

} // namespace Kelvo::Marchfall::UI
