#pragma once

namespace ZuEngine {

/// Destroys every object that `Singletons` made, newest first, so that the next use of one makes it afresh. It has a
/// header of its own because the shutdown, the tests and the benchmarks that call it need nothing else of singletons.
void destroySingletons();

} // namespace ZuEngine
