/*
 * Keeps the throwing of two single-sequence errors out of the header's templates.
 */
#include "core/observable/seq.h"

#include "core/throw_error.h"

namespace ZuEngine {

void detail::throwValueNotSet() {
    throwError<Exception>("value not set");
}

void detail::throwNoCurrentElement() {
    throwError<Exception>("no current element");
}

} // namespace ZuEngine
