#pragma once

/// Names the time types for headers that only declare functions taking or returning them; the code that builds, holds
/// or reads a time includes "core/time/date_time.h".
namespace ZuEngine {

class TimeSpan;
class DateTime;
enum class DayOfWeek;
class DeviceClock;

} // namespace ZuEngine
