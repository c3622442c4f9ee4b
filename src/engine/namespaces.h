#pragma once

#include "core/namespaces.h"

/// The engine. Higher layers always spell its name out.
namespace Engine {
using namespace ZuEngine;
}
