#pragma once

#include "framework/namespaces.h"

/// Bridges to the device and to outside services.
namespace Kelvo {
using namespace ZuGameEngine;
}
