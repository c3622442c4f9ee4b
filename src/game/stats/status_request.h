#pragma once

#include "core/enum_flags.h"
#include "game/info/status_effect_type.h"

#include <functional>
#include <limits>

// The sender's side of a status effect: what is asked for, and how the request is put together from the tables.

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall::Dungeon {

class UnitController;

namespace StatusEffect {

/// The duration of a status that time does not end.
inline constexpr float forever = std::numeric_limits<float>::max();

/// What ends a status. Write `Behaviour::Default`, `Behaviour::NeverExpire` and so on wherever one is expected.
struct Behaviour {
    enum class Type {
        NeverExpire = 0,
        ExpireOnDurationEnd = 1,
        ExpireOnRemoveTag = 2,
        Default = ExpireOnDurationEnd | ExpireOnRemoveTag,
        ExpireOnSenderInvalid = 4 | ExpireOnDurationEnd,
        ExpireOnCustomCondition = 8 | Default,
    };
    using enum Type;
    using Condition = std::function<bool(UnitController& carrier)>;

    Behaviour(Type type = Default) : type(type) {}
    /// Like the default, and also ends as soon as `condition` holds.
    static Behaviour CreateCustom(Condition condition);

    bool has(Type flags) const { return hasFlag(type, flags); }

    Type type;
    Condition conditionCheck;
};

/// One application of a status, on its way to a unit. The default is the empty request.
struct Request {
    struct Param {
        std::vector<float> effectValues{};
        float duration = 0;

        /// Logs an index out of range, and answers 0.
        float getEffectValue(int index) const;
    };

    std::string group{}; ///< The key it stacks under; normally the type's identifier.
    Type type = Type::Unknown;
    Behaviour behaviour{};
    int statusEffectLevel = 0;
    Param param{};
};

float getOrDefault(std::span<const float> values, int index, float defaultValue);

namespace Factory {

/// For a status of `type`, what would be read under the key `target` is read under `source`.
struct PropertyMapping {
    Type type{};
    std::string source;
    std::string target;
};

// What is not given is read from the skill's properties and the status table.
Request createRequest(Type type, Behaviour behaviour, const PropertyBlock& properties);
Request createRequest(Type type, Behaviour behaviour, float duration, const PropertyBlock& properties);
Request createRequest(Type type, int level, Behaviour behaviour, float duration, const PropertyBlock& properties);
Request createRequest(Type type, int level, Behaviour behaviour, float duration, std::string groupName,
                      const PropertyBlock& properties);
Request createRequest(Type type, int level, Behaviour behaviour, float duration, std::string groupName,
                      std::vector<float> effectValues);
/// Lasts as long as its sender lives.
Request createPassiveStatusRequest(Type type, const PropertyBlock& properties);
Request createDeployBonusRequest(Type type, float duration, const PropertyBlock& properties);

/// Empty when the type needs values and its row has none.
std::optional<std::vector<float>> tryGetEffectValue(Type type, int level, const PropertyBlock& properties,
                                                    std::span<const PropertyMapping> mappings = {});
std::optional<std::vector<float>> tryGetEffectValuesFromProperties(Type statusType, std::vector<float> infoEffectValues,
                                                                   const PropertyBlock& statusProperties,
                                                                   std::span<const PropertyMapping> mappings = {});

} // namespace Factory
} // namespace StatusEffect

namespace StatusEffectUtil {

std::string getGroupName(StatusEffect::Type type);
/// `Unknown` for a custom group name.
StatusEffect::Type getStatusType(std::string_view groupName);

/// Whether the status's row exists and has the tag, or one of the tags.
bool hasTag(StatusEffect::Type type, int level, StatusEffect::Tag tag);
bool hasTag(StatusEffect::Type type, int level, std::span<const StatusEffect::Tag> searchTags);
bool hasTag(std::span<const StatusEffect::Tag> tags, StatusEffect::Tag tag);
bool hasTag(std::span<const StatusEffect::Tag> tags, std::span<const StatusEffect::Tag> searchTags);

} // namespace StatusEffectUtil

/// A status that a formation slot grants, and when. It is `DeployBonus::Request` to the battle.
struct DeployBonusRequest {
    std::string triggerCommand;
    StatusEffect::Request statusRequest;
};

} // namespace Kelvo::Marchfall::Dungeon
