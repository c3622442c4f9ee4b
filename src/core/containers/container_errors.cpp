/*
 * Each function builds its message and throws, which keeps fmt and the exception types out of
 * container_errors.h.
 */
#include "core/containers/container_errors.h"

#include "core/containers/heap.h"
#include "core/throw_error.h"

#include <fmt/core.h>

namespace ZuEngine::ContainerErrors {

// A key type for which `keyText` has no text arrives here empty, so the message then ends after
// the colon.
void keyNotFound(std::string_view key) {
    throwError<KeyNotFoundException>(fmt::format("Key not found: {}", key));
}

void duplicateKey(std::string_view key) {
    throwError<ArgumentException>(fmt::format("Key added twice: {}", key));
}

// The index stays signed so that a negative one is reported as given: `checkedIndex(-1, 3)` yields
// "Index -1 is outside a list of 3".
void indexOutOfRange(std::ptrdiff_t index, std::size_t size) {
    throwError<ArgumentOutOfRangeException>(fmt::format("Index {} is outside a list of {}", index, size));
}

void invalidOperation(std::string_view message) {
    throwError<InvalidOperationException>(std::string(message));
}

} // namespace ZuEngine::ContainerErrors

namespace ZuEngine {

// Raised as InvalidOperationException, by way of `invalidOperation`.
void detail::throwEmptyHeap() {
    ContainerErrors::invalidOperation("Heap size was zero");
}

} // namespace ZuEngine
