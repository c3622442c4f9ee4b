/*
 * Tells experiment ids apart from blank ones and the standard tables' id.
 */
#include "framework/tables/records/feature_info.h"

#include "core/text/strings.h"

namespace ZuGameEngine {

bool ExperimentIds::isExperiment(std::string_view experimentId) {
    return !isBlank(experimentId) && experimentId != normal;
}

} // namespace ZuGameEngine
