#include "core/pooling/object_pool.h"

#include "core/log.h"

namespace ZuEngine {

void IObjectPool::logProblem(std::string_view problem) {
    LogUtil::logError(problem);
}

void IObjectPool::logCaught() {
    LogUtil::logException(currentError());
}

} // namespace ZuEngine
