/*
 * Works out which deploy bonuses the heroes of a formation give to its slots. The constructors
 * reduce their input to character ids and a grid of (columns, rows); `addSlots` then visits the
 * slots in order, has `requestOf` build a status request for each skill found there, and has
 * `getDeployIndices` turn the skill's positions into target slots. The results gather in
 * `slotDeployBonusDict`, which nothing updates after construction, so a changed formation or star
 * level needs a new instance.
 */
#include "game/features/formation/hero_deploy_bonus.h"

#include "core/text/command.h"
#include "core/text/command_enum.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/economy/arguments.h"
#include "game/features/formation/formation_helper.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/info/character_skill_info.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall {

using namespace Dungeon;

namespace {

/// Cells are (column, row), and an offset points towards the lower ones.
void addAffectedSlots(std::set<int>& indices, const std::string& position, glm::ivec2 size, glm::ivec2 origin) {
    // A position is a command: its name is the shape, its arguments are offsets. On 3 columns and
    // 3 rows with the hero in slot 4, the origin is (1, 1): Vertical(1) covers column 0, slots 0
    // to 2, and Horizontal(0) covers row 1, slots 1, 4 and 7.
    const auto command = InfoUtil::parseCommand<DeployType>(position);
    const auto argument = [&](std::size_t index) { return parseInt(argumentAt(command.args, index)); };
    const auto addLine = [&](glm::ivec2 cell, glm::ivec2 step, int count) {
        for (int i = 0; i < count; ++i, cell += step) {
            // Needed because `toIndex` takes absolute values: on three rows, (-1, 1) would become
            // slot 4. A cell outside is skipped without ending the line, which may still enter the
            // grid.
            if (cell.x >= 0 && cell.x < size.x && cell.y >= 0 && cell.y < size.y)
                indices.insert(FormationHelper::toIndex(cell, size.y));
        }
    };

    switch (command.name) {
    case DeployType::All:
        for (int column = 0; column < size.x; ++column)
            addLine({column, 0}, {0, 1}, size.y);
        return;
    case DeployType::Vertical: return addLine({origin.x - argument(0), 0}, {0, 1}, size.y);
    case DeployType::Horizontal: return addLine({0, origin.y - argument(0)}, {1, 0}, size.x);
    // The first pair shifts the start, the second is the step, the last is the number of cells.
    // From (1, 1), Direction(1, 0, 1, 0, 2) visits (0, 1), slot 1, then (-1, 1), which is dropped.
    case DeployType::Direction:
        return addLine(origin - glm::ivec2(argument(0), argument(1)), -glm::ivec2(argument(2), argument(3)),
                       argument(4));
    }
    throwError<ArgumentOutOfRangeException>("type");
}

// A missing hero or star row is logged and costs this one bonus; the rest of the formation keeps
// its own.
std::optional<DeployBonusRequest> requestOf(const HeroDeployBonusSkillInfo& skill, const CharacterItemPtr& hero) {
    const auto missing = [](const std::string& what) {
        logNewError<KeyNotFoundException>("HeroDeployBonusInstance: " + what);
        return std::nullopt;
    };
    if (!hero)
        return missing("character not found in gallery, characterId: " + skill.characterId);
    const HeroDeployBonusSkillStatInfo* stat = skill.statInfos.find(hero->starLevel());
    if (!stat)
        return missing(
            fmt::format("statInfo not found for characterId {}, level {}", skill.characterId, hero->starLevel()));

    using StatusEffect::Behaviour;
    const bool isTimed = stat->extraData.contains("duration");
    return DeployBonusRequest{
        skill.trigger, StatusEffect::Factory::createRequest(
                           skill.statusType, isTimed ? Behaviour::Default : Behaviour::NeverExpire,
                           isTimed ? stat->extraData.getFloat("duration") : StatusEffect::forever, stat->extraData)};
}

} // namespace

std::set<int> HeroDeployBonusHelper::getDeployIndices(const HeroDeployBonusSkillInfo& info, glm::ivec2 size,
                                                      int deployIndex) {
    std::set<int> indices;
    // `toSlotIndex` divides by the row count, so a grid without rows stops here.
    if (size.y < 1)
        return indices;
    // Positions may overlap; the set keeps a slot once, so one skill grants it one bonus.
    for (const std::string& position : info.positions)
        addAffectedSlots(indices, position, size, -FormationHelper::toSlotIndex(deployIndex, size.y));
    return indices;
}

HeroDeployBonusInstance::HeroDeployBonusInstance(const FormationRecord& formation, const FormationSizeInfo& size)
    : HeroDeployBonusInstance(formation.characters, size) {}

HeroDeployBonusInstance::HeroDeployBonusInstance(const std::vector<std::string>& characterIds,
                                                 const FormationSizeInfo& size)
    : HeroDeployBonusInstance(characterIds, glm::ivec2(size.column, size.row)) {}

HeroDeployBonusInstance::HeroDeployBonusInstance(const std::vector<std::string>& characterIds, glm::ivec2 size) {
    addSlots(characterIds, size, [](int, const std::string& characterId) {
        return CharacterGalleryController::instance().tryGetCharacter(characterId);
    });
}

// The ids serve to find the skills, while the stars come from the item at the same index. `ids`
// must therefore keep an entry for each slot, null items included.
HeroDeployBonusInstance::HeroDeployBonusInstance(const std::vector<CharacterItemPtr>& characters,
                                                 const FormationSizeInfo& size) {
    std::vector<std::string> ids;
    ids.reserve(characters.size());
    for (const CharacterItemPtr& character : characters)
        ids.push_back(character ? character->templateId() : std::string());
    addSlots(ids, glm::ivec2(size.column, size.row),
             [&characters](int slot, const std::string&) { return characters[static_cast<std::size_t>(slot)]; });
}

void HeroDeployBonusInstance::addSlots(const std::vector<std::string>& characterIds, glm::ivec2 size,
                                       const HeroLookup& heroAt) {
    for (int slot = 0; slot < std::ssize(characterIds); ++slot) {
        for (const auto* skill : HeroDeployBonusSkillInfo::manager().getSkillInfosByCharacter(characterIds[slot])) {
            const auto request = requestOf(*skill, heroAt(slot, skill->characterId));
            if (!request)
                continue;
            // Appending lets the bonuses of several heroes or skills stand side by side on one
            // slot.
            for (const int target : HeroDeployBonusHelper::getDeployIndices(*skill, size, slot))
                slotDeployBonusDict[target].push_back(*request);
        }
    }
}

const std::vector<DeployBonusRequest>& HeroDeployBonusInstance::getDeployBonusOnSlot(int slotIndex) const {
    const auto found = slotDeployBonusDict.find(slotIndex);
    return found == slotDeployBonusDict.end() ? none : found->second;
}

} // namespace Kelvo::Marchfall
