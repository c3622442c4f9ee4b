#pragma once

/// The processor time of the calling thread, in milliseconds: what a frame's own work took of it, without the time that
/// the thread waited for a processor or for a driver's threads.
double threadMilliseconds();
