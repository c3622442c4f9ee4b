#pragma once

#include "content/yaml.h"

namespace ContentTools {

/// The fields of the transform that an object's `anchor`, `size`, `margin` and the like describe.
ContentNode transformFields(const ContentNode& properties);

} // namespace ContentTools
