#pragma once

#include <functional>
#include <string>

namespace Kelvo::Marchfall::UI {

/// What the player is to be told at a quiet moment: on the home screen, with no popup, curtain or defeat over it, and
/// no tutorial running. A notice that waits here is not lost behind another screen or under another popup.
namespace HomeQueue {

/// Whether the player is at such a moment now.
bool isHomeFree();
/// Runs `show` at the next quiet moment, at once when this is one. A second call with the same key before then takes
/// the first one's place in the queue. A soft restart empties the queue.
void whenHomeIsFree(const std::string& key, std::function<void()> show);
/// Whether a call with that key waits.
bool isWaiting(const std::string& key);

} // namespace HomeQueue

} // namespace Kelvo::Marchfall::UI
