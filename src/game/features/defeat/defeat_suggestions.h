#pragma once

#include "core/events/registration.h"
#include "core/observable/fwd.h"
#include "framework/conditions/fwd.h"
#include "game/info/namespaces.h"

#include <string>
#include <vector>

namespace Kelvo::Marchfall::Info {
struct LoseSuggestionInfo;
}

namespace Kelvo::Marchfall {

/// The ways to grow stronger that the defeat popup offers. A row without a condition is open from the landing on, the
/// others once their condition completes; a soft restart drops them all, and the next landing builds them again.
class DefeatSuggestions final {
public:
    static DefeatSuggestions& instance();
    static bool hasInstance();
    DefeatSuggestions(const DefeatSuggestions&) = delete;
    DefeatSuggestions& operator=(const DefeatSuggestions&) = delete;

    DefeatSuggestions();

    /// The open suggestions by group, each group in the rows' order; live.
    const GroupPtr<std::string, const LoseSuggestionInfo*>& groups() const { return byGroup; }
    /// Those of one group; live, and empty while none is open.
    SeqPtr<const LoseSuggestionInfo*> ofGroup(const std::string& group) const;

    /// Opens afresh every row whose condition is met, and follows the others.
    void open();
    /// Closes them all and stops following their conditions.
    void clear();

private:
    void onConditionChanged(const LoseSuggestionInfo& info, const ICondition* condition);

    MutableSeqPtr<const LoseSuggestionInfo*> opened;
    GroupPtr<std::string, const LoseSuggestionInfo*> byGroup;
    std::vector<ConditionPtr> pending;
    RegistrationGroup watches;
    Registration stateWatch;
};

} // namespace Kelvo::Marchfall
