#pragma once

namespace Kelvo::Marchfall {

/// The battle's states and one for each full screen.
void registerPlayStates();
/// Ties every screen to its view, and to whatever calls it from below. Once, after the controllers have loaded.
void attachUIs();

} // namespace Kelvo::Marchfall
