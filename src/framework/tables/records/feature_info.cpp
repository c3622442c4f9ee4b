#include "framework/tables/records/feature_info.h"

namespace ZuGameEngine {

bool ExperimentIds::isExperiment(std::string_view experimentId) {
    return !isBlank(experimentId) && experimentId != normal;
}

} // namespace ZuGameEngine
