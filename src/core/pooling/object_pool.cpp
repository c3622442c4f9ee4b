/*
 * Passes the pools' reports on to the log and throws for an ended pool; the type name is appended
 * directly, so the problem text brings its own trailing space.
 */
#include "core/pooling/object_pool.h"

#include "core/log.h"
#include "core/throw_error.h"

#include <string>

namespace ZuEngine {

void IObjectPool::logProblem(std::string_view problem) {
    LogUtil::logError(problem);
}

void IObjectPool::logProblem(std::string_view problem, const std::type_info& type) {
    LogUtil::logError(std::string(problem) + typeNameOf(type));
}

void IObjectPool::logCaught() {
    LogUtil::logCurrentException();
}

void IObjectPool::throwDisposed() {
    throwError<InvalidOperationException>("The pool has been disposed");
}

} // namespace ZuEngine
