/*
 * Holds the throw that the sequence templates reach when `at` is called without a sequence.
 */
#include "ui/core/sequence.h"

#include "core/throw_error.h"

namespace ZuRuntime::UI {

void detail::throwNoSequenceSet() {
    throwError<InvalidOperationException>("No sequence has been set");
}

} // namespace ZuRuntime::UI
