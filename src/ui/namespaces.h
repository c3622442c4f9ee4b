#pragma once

#include "runtime/namespaces.h"

/// Elements, and the binders that show them.
namespace ZuRuntime::UI {}
