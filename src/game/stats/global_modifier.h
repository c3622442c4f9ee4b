#pragma once

#include "core/events/fwd.h"
#include "core/observable/change_scope.h"
#include "core/time/fwd.h"
#include "game/info/character_type.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace ZuEngine {
template <class K, class V>
class Map;
template <class K, class V>
class MutableMap;
template <class T>
class Seq;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Dungeon {

class GlobalModifier;
class UnitStatComponent;
class UnitStatModifier;
using UnitStatModifierPtr = std::shared_ptr<UnitStatModifier>;
using GlobalModifierPtr = std::shared_ptr<const GlobalModifier>;

/// A bonus to one stat that the player's progress grants to the units they field. One object serves every unit that
/// it reaches.
///
/// The static members read the tables' stat actions, `PercentAddAttackDamage(skillId,0.1)`, and keep the bonuses in
/// force. A source retires a bonus either by expiring it, after which units drop it by themselves, or by taking it out
/// unexpired, after which they must apply all their bonuses afresh.
class GlobalModifier {
public:
    // clang-format off
    enum class Stat : std::uint8_t {
        MaxHealth, AttackDamage, AttackSpeed, Defense, MovementSpeed, Accuracy, CriticalDamageMultiplier, CriticalChance,
        CriticalResist, Evasion, VulnerableHitChance, VulnerableHitDamageMultiplier, DamageReductionChance,
        DamageReductionMultiplier
    };
    BOOST_DESCRIBE_NESTED_ENUM(Stat,
        MaxHealth, AttackDamage, AttackSpeed, Defense, MovementSpeed, Accuracy, CriticalDamageMultiplier, CriticalChance,
        CriticalResist, Evasion, VulnerableHitChance, VulnerableHitDamageMultiplier, DamageReductionChance,
        DamageReductionMultiplier)
    // clang-format on

    enum class Operation : std::uint8_t { PercentAdd, BaseAdd, PercentMultiply };
    BOOST_DESCRIBE_NESTED_ENUM(Operation, PercentAdd, BaseAdd, PercentMultiply)

    /// The name of a stat action is that of an operation followed by that of a stat.
    struct ActionType {
        Operation operation;
        Stat stat;

        static std::optional<ActionType> tryParse(std::string_view name);
    };

    /// `Type(skillId,value)`.
    struct Action {
        std::string actionSkillId;
        std::string skillActionType;
        float skillValue = 0;
    };

    /// `Type(skillId,value,seconds)`, defined in "game/stats/timed_action.h".
    struct TimedAction;

    /// One kind of character that a bonus reaches.
    struct ConditionKey {
        CharacterType characterType{};
        CharacterClass characterClass{};

        auto operator<=>(const ConditionKey&) const = default;
    };

    /// An action and whom it reaches. Equality leaves out the value, so that a bonus can be summed over levels.
    struct ConditionModifierData : Action {
        std::vector<ConditionKey> conditions;

        bool isValid() const;
        bool operator==(const ConditionModifierData& other) const;
        std::size_t hash() const;
    };

    /// One action before and after a change.
    struct ActionChange {
        std::string actionType;
        float valueA = 0;
        float valueB = 0;
    };

    GlobalModifier(Stat stat, UnitStatModifierPtr statModifier, int order)
        : stat(stat), statModifier(std::move(statModifier)), order(order) {}

    void applyModifier(UnitStatComponent& statComponent) const;
    void removeModifier(UnitStatComponent& statComponent) const;
    bool isExpired() const;
    void setExpired() const;

    const Stat stat;
    const UnitStatModifierPtr statModifier;
    const int order; ///< Ranks the bonuses of one skill by strength.

    // Reading actions and conditions.

    static bool isUnitGlobalModifier(std::string_view actionType);
    static std::optional<Action> tryGetAction(std::string_view action);
    static std::optional<TimedAction> tryParseAsGlobalModifier(std::string_view action);
    static std::optional<ConditionModifierData> tryCreateActionAndCondition(std::string_view action,
                                                                            std::string_view condition);
    /// Nothing, with a warning, for actions of different types.
    static std::optional<ActionChange> isSameActionType(std::string_view actionA, std::string_view actionB);
    /// The stat's name in the player's language; empty for what is no action type.
    static std::string getActionTypeModiferStatName(std::string_view actionType);

    /// Reads `CharacterType(Squad)|CharacterClass(Tank)`. Where no type or no class is named, all are meant.
    static std::vector<ConditionKey> getConditions(std::string_view conditionStrings);
    static std::pair<std::vector<CharacterType>, std::vector<CharacterClass>>
    getConditions(const std::vector<std::string>& conditions);

    /// Null for an unknown type, and for flat health, attack and defense, which only influence gives.
    static GlobalModifierPtr createModifier(std::string_view command, int modId, float value);
    static GlobalModifierPtr createModifier(const Action& action);
    static int getOrder(float value);
    /// The same number for the same id, as long as the game runs.
    static int generateModifierId(const std::string& id);

    // What units take.

    /// Live. Elements may have expired. Side dungeons get neither the unconditional nor the timed bonuses.
    static std::shared_ptr<Seq<GlobalModifierPtr>> getModifiers(CharacterType characterType,
                                                                CharacterClass characterClass, bool isSideDungeon);
    /// Divides a squad's health among its soldiers; null for a hero.
    static GlobalModifierPtr getSquadModifier(const std::string& characterId, int star);
    static GlobalModifierPtr getSquadModifier(int squadUnitCount);

    // What the sources fill.

    /// For everybody in the main battle. Expire it to take it away; `refresh` sweeps it up in time.
    static void addUnconditionalModifier(GlobalModifierPtr modifier);
    static void refresh();

    /// One bonus per skill id and kind of character; a later one replaces it.
    static void addConditionalModifiersToDictionary(const std::string& skillId, GlobalModifierPtr modifier,
                                                    ConditionKey key);
    static void removeConditionalModifiers(const std::string& skillId);
    static std::shared_ptr<Map<std::string, GlobalModifierPtr>> getConditionalModifiersMap(CharacterType,
                                                                                           CharacterClass);
    static std::shared_ptr<Seq<GlobalModifierPtr>> getConditionalModifiers(CharacterType, CharacterClass);

    /// For everybody everywhere, by codex modifier id.
    static std::shared_ptr<MutableMap<std::string, GlobalModifierPtr>> codexModifiers();

    /// Timed bonuses: of those running under one skill id, the strongest counts. `addModifier` extends a running one of
    /// equal strength, and `setModifier` replaces what remains of it.
    static void addModifier(const std::string& skillId, GlobalModifierPtr modifier, TimeSpan timeSpan);
    static void setModifier(const std::string& skillId, GlobalModifierPtr modifier, TimeSpan timeSpan);
    /// Ends every timed bonus, as a soft restart does.
    static void clear();

    /// Held while one operation changes many bonuses at once, such as an advance of every pet: a unit that would apply
    /// all its bonuses afresh after each change waits for the last batch to end, and then does it once. Units read
    /// their stats as ever once it has ended; batches may nest. A batch is also a `ChangeScope`, whose gathered
    /// answers run before the units take their bonuses in, so that what those answers change is batched too.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::optional<ChangeScope> changes;
    };
    static bool isBatching();
    /// `action` runs once, when the outermost batch ends, unless the registration has ended first. Only while batching.
    static Registration afterBatch(std::function<void()> action);
};

} // namespace Kelvo::Marchfall::Dungeon
