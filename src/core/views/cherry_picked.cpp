/*
 * Takes the key already turned into text, so one plain function serves every key type.
 */
#include "core/views/cherry_picked.h"

#include "core/log.h"

namespace ZuEngine {

void detail::logDuplicatePick(const std::string& keyText) {
    LogUtil::logError("CherryPickedManyMap contains duplicated keys : " + keyText);
}

} // namespace ZuEngine
