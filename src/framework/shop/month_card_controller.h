#pragma once

#include "core/singleton.h"
#include "framework/namespaces.h"

namespace ZuGameEngine {

/// Mails the daily rewards of the month cards. Today's statistics are its only memory of what it has sent.
class MonthCardController final : public Singleton<MonthCardController> {
public:
    /// Once a day for each active card, however often it is called.
    void dispatchDailyReward();
};

} // namespace ZuGameEngine
