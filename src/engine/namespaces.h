#pragma once

namespace ZuEngine {}

/// The engine. Higher layers always spell its name out.
namespace Engine {
using namespace ZuEngine;
}
