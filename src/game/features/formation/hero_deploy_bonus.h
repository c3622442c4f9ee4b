#pragma once

#include "framework/formation/formation_record.h"
#include "game/info/formation_info.h"
#include "game/info/namespaces.h"
#include "game/stats/status_request.h"

#include <glm/vec2.hpp>
#include <map>
#include <set>

namespace Kelvo::Marchfall::Info {
struct HeroDeployBonusSkillInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall {

class CharacterItem;

/// The shapes that a deploy bonus covers, relative to the hero's own slot.
enum class DeployType : std::uint8_t { All, Vertical, Horizontal, Direction };
BOOST_DESCRIBE_ENUM(DeployType, All, Vertical, Horizontal, Direction)

namespace HeroDeployBonusHelper {

/// The slots that a hero at `deployIndex` reaches, on a grid of `size.x` columns and `size.y` rows. Throws for a
/// malformed position.
std::set<int> getDeployIndices(const HeroDeployBonusSkillInfo& info, glm::ivec2 size, int deployIndex);

} // namespace HeroDeployBonusHelper

/// What the heroes of one formation grant to each of its slots, at the stars they had when it was made.
class HeroDeployBonusInstance {
public:
    HeroDeployBonusInstance(const FormationRecord& formation, const FormationSizeInfo& size);
    HeroDeployBonusInstance(const std::vector<std::string>& characterIds, const FormationSizeInfo& size);
    HeroDeployBonusInstance(const std::vector<std::string>& characterIds, glm::ivec2 size);
    /// At the stars of the given heroes, owned or not: for a formation that is not the player's. Null items are empty
    /// slots.
    HeroDeployBonusInstance(const std::vector<std::shared_ptr<const CharacterItem>>& characters,
                            const FormationSizeInfo& size);

    const std::vector<Dungeon::DeployBonusRequest>& getDeployBonusOnSlot(int slotIndex) const;

private:
    using HeroLookup = std::function<std::shared_ptr<const CharacterItem>(int slot, const std::string& characterId)>;

    void addSlots(const std::vector<std::string>& characterIds, glm::ivec2 size, const HeroLookup& heroAt);

    std::map<int, std::vector<Dungeon::DeployBonusRequest>> slotDeployBonusDict;
    std::vector<Dungeon::DeployBonusRequest> none;
};

} // namespace Kelvo::Marchfall
