#include "core/observable/keyed_set.h"

#include "core/throw_error.h"

namespace ZuEngine {

void detail::throwKeyChangedByUpdate() {
    throwError<InvalidOperationException>("KeyedSet value is updated with different key");
}

} // namespace ZuEngine
