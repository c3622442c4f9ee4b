#pragma once

#include <functional>

/// The one queue through which other threads reach the main thread, where all game logic runs.
namespace ZuEngine::MainThreadUtils {

using Action = std::function<void()>;

/// Makes the calling thread the main thread and drops whatever was queued. The engine calls it when it starts.
void captureEngineThreadInfo();
bool isRunningOnEngineThread();

/// Runs `action` at once on the main thread, and posts it from any other. Its failure is logged, never passed on.
void runOnMainThread(Action action);
/// Queues `action` for the next `drain`, also when called on the main thread.
void post(Action action);

/// Runs, in order, the queued actions and those they post. The engine calls it every frame.
void drain();
/// Drops every action that has not started. Main thread only.
void cancelAndResetTaskToken();

} // namespace ZuEngine::MainThreadUtils
