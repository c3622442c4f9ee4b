/*
 * Checks command strings, such as items, conditions and triggers, by trying to read them, and
 * throws on a bad one. Each check parses the text into a name and arguments. Names found in a list
 * of forms have their arguments checked one by one; other names are handed to the game's own
 * factories, whose result is dropped, or are refused in the case of actions. Items and conditions
 * can hold further commands, so the checks call one another down to the innermost. Ids are looked
 * up in the tables, which must be loaded before.
 */
#include "content_check/command_check.h"

#include "core/enum_names.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "framework/conditions/condition_factory.h"
#include "framework/conditions/trigger_factory.h"
#include "framework/economy/arguments.h"
#include "framework/economy/drop_pool_manager.h"
#include "framework/economy/game_item_factory.h"
#include "framework/game_states/game_state_id.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/drop_pool_info.h"
#include "game/info/character_info.h"
#include "game/info/consumable_info.h"
#include "game/info/pet_info.h"

#include <fmt/core.h>

namespace ContentTools {
namespace {

using namespace ZuGameEngine;
using namespace Kelvo::Marchfall::Info;
using Texts = std::vector<std::string>;
using ArgumentCheck = void (*)(const std::string&);

template <class Record>
void row(const std::string& id) {
    if (!Record::manager().containsKey(id))
        throwError<KeyNotFoundException>(fmt::format("there is no {} '{}'", Record::layout().name(), id));
}

void anyText(const std::string&) {}

void integer(const std::string& text) {
    parseInt(text);
}

void number(const std::string& text) {
    parseDouble(text);
}

void gameState(const std::string& name) {
    parseAsEnum<GameStateID>(name, true);
}

/// The arguments of a command that only a running feature can build.
struct Form {
    std::string_view name;
    std::vector<ArgumentCheck> required;
    bool isObjective = false;
};

// The id of a shard is not checked: a level table's rows serve many owners, and name none.
std::vector<Form> featureItems() {
    return {{ItemTypes::Character, {row<CharacterInfo>}},
            {ItemTypes::Pet, {row<PetInfo>}},
            {ItemTypes::Accessory, {anyText}},
            {ItemTypes::CharacterShard, {anyText, integer}},
            {ItemTypes::PetShard, {anyText, integer}},
            {ItemTypes::RelicShard, {anyText, integer}},
            {ItemTypes::Consumable, {row<ConsumableInfo>, integer}}};
}

std::vector<Form> featureConditions() {
    namespace Types = ConditionTypes;
    return {{Types::CurrentState, {gameState}},
            {Types::ClearedMission, {anyText}},
            {Types::ClearedQuest, {anyText}},
            {Types::Subscription, {anyText}},
            {Types::TimeSincePreviousDailyLogin, {integer}},
            {Types::TimeSinceProductPurchase, {anyText, integer}},
            {Types::Character, {row<CharacterInfo>}, true},
            {Types::CharacterLevel, {row<CharacterInfo>, integer}, true},
            {Types::CharacterAdvance, {row<CharacterInfo>, integer}, true},
            {Types::DailyLogin, {integer}, true},
            {Types::ForwardDailyLogin, {integer}, true},
            {Types::UnlockStage, {integer}, true},
            {Types::GachaLevel, {anyText, integer}, true},
            {Types::TutorialEvent, {anyText, integer}, true},
            {Types::ActiveQuest, {anyText, integer}, true},
            {Types::ActiveQuestCompleted, {anyText, integer}, true},
            {Types::ActiveGroupedQuest, {anyText, integer}, true},
            {Types::PurchasedProduct, {anyText, integer}, true},
            {Types::HighestScore, {anyText, number}, true},
            {Types::SubscribedHighestScore, {anyText, number}, true}};
}

/// False when no form has the command's name.
bool checkForm(const std::vector<Form>& forms, const Command& command) {
    const auto form = std::ranges::find(forms, command.name, &Form::name);
    if (form == forms.end())
        return false;
    // Arguments beyond the required ones are not looked at. For `CharacterLevel` the first must be
    // the id of a character row and the second an integer.
    for (std::size_t index = 0; index < form->required.size(); ++index)
        form->required[index](argumentAt(command.args, index));
    return true;
}

/// False when the command is no combination.
bool checkCombination(const Command& command) {
    if (command.name != ConditionTypes::AND && command.name != ConditionTypes::OR &&
        command.name != ConditionTypes::NOT)
        return false;
    // Without this an empty combination would pass, as the loop below has nothing to check. Nested
    // combinations come back here through `checkCondition`.
    argumentAt(command.args, 0);
    std::ranges::for_each(command.args, checkCondition);
    return true;
}

/// Everything that a "?" argument can become; of a range, its two ends.
Texts outcomesOf(const Command& random) {
    if (random.name == GameItemResolverTypes::RandomInt)
        return {argumentAt(random.args, 0), argumentAt(random.args, 1)};
    if (!DropPoolManager::isRoll(random))
        throwError<NotSupportedException>("Unsupported item resolver type: " + random.name);
    // Comes before `at`, so that an unknown pool is reported by its id, and ensures that `args[0]`
    // exists.
    row<ClientDropPoolInfo>(argumentAt(random.args, 0));
    Texts outcomes;
    for (const ClientDropPoolPortionInfo& entry : ClientDropPoolInfo::manager().at(random.args[0]).dropInfo) {
        // A roll inside a pool is replaced by its own outcomes, so the result is one flat list;
        // empty entries add nothing.
        if (const Command drop = InfoUtil::parseCommand(entry.value); DropPoolManager::isRoll(drop))
            std::ranges::move(outcomesOf(drop), std::back_inserter(outcomes));
        else if (!entry.value.empty())
            outcomes.push_back(entry.value);
    }
    return outcomes;
}

// Taken by value, because outcomes are written over its arguments.
void checkItemCommand(Command item) {
    for (std::string& argument : item.args) {
        if (argument.find(GameItemFactory::LOOKUP_PREFIX) != argument.npos)
            return; // only its reader knows the value
        if (argument.starts_with(GameItemFactory::RANDOM_PREFIX)) {
            // Each outcome takes the place of the random argument and the whole command is checked
            // again, which also resolves random arguments further on. With two outcomes for one
            // and three for the next, six commands are checked. An item with a `RandomInt` from 3
            // to 8 is checked with 3 and with 8.
            for (const std::string& outcome : outcomesOf(InfoUtil::parseCommand(argument.substr(1)))) {
                argument = outcome;
                checkItemCommand(item);
            }
            return;
        }
    }
    // `Currency` has no form, so `decodeCommand` still judges the command after its id is looked
    // up.
    if (item.name == ItemTypes::Currency)
        row<CurrencyInfo>(argumentAt(item.args, 0));
    if (!checkForm(featureItems(), item))
        GameItemFactory::decodeCommand(item.name, item.args);
}

} // namespace

void checkItem(const std::string& text) {
    const Command item = InfoUtil::parseCommand(text);
    if (item.name != "Conditional")
        return checkItemCommand(item);
    // Needs a condition and at least one item, which makes `args[0]` and `begin() + 1` valid. In
    // `Conditional(c,a,b)`, c is checked as a condition, and a and b as items that may be
    // conditional again.
    argumentAt(item.args, 1);
    checkCondition(item.args[0]);
    std::for_each(item.args.begin() + 1, item.args.end(), checkItem);
}

void checkDrop(const std::string& text) {
    const Command drop = InfoUtil::parseCommand(text);
    // Only the pool's existence is checked; its entries are not followed.
    if (DropPoolManager::isRoll(drop))
        row<ClientDropPoolInfo>(argumentAt(drop.args, 0));
    else if (!drop.args.empty()) // a bare id is judged in the item whose "?" argument rolls it
        checkItem(text);
}

void checkStageDrop(const std::string& text) {
    // `checkItem` serves as the check of the second argument, so the optional item may be anything
    // that `checkItem` accepts.
    if (!checkForm({{"Optional", {number, checkItem}}}, InfoUtil::parseCommand(text)))
        checkItem(text);
}

void checkCondition(const std::string& text) {
    const Command condition = InfoUtil::parseCommand(text);
    // The factory is asked last, since the forms stand for conditions that only a running feature
    // can build.
    if (!checkCombination(condition) && !checkForm(featureConditions(), condition))
        ConditionFactory::makeCondition(text);
}

void checkObjective(const std::string& text) {
    std::vector<Form> objectives = featureConditions();
    // A condition not marked as an objective, such as `ClearedMission`, is left to `makeObjective`
    // to judge.
    std::erase_if(objectives, std::not_fn(&Form::isObjective));
    if (!checkForm(objectives, InfoUtil::parseCommand(text)))
        ConditionFactory::makeObjective(text);
}

void checkTrigger(const std::string& text) {
    if (!checkCombination(InfoUtil::parseCommand(text)))
        TriggerFactory::makeTrigger(text);
}

void checkAction(const std::string& text) {
    // Any other name is refused, so a new action needs a form here.
    if (!checkForm({{"ChangeState", {gameState}}, {"OpenURL", {anyText}}}, InfoUtil::parseCommand(text)))
        throwError<NotSupportedException>("Unsupported Command: " + text);
}

} // namespace ContentTools
