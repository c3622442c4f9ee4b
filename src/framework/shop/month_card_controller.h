#pragma once

#include "framework/namespaces.h"

namespace ZuGameEngine {

/// Mails the daily rewards of the month cards. Today's statistics are its only memory of what it has sent.
class MonthCardController final {
public:
    static MonthCardController& instance();
    static bool hasInstance();
    MonthCardController(const MonthCardController&) = delete;
    MonthCardController& operator=(const MonthCardController&) = delete;
    MonthCardController() = default;

    /// Once a day for each active card, however often it is called.
    void dispatchDailyReward();
};

} // namespace ZuGameEngine
