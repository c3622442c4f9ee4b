/*
 * Reads the tutorial's heroes and their leader from the game settings. The hero text is parsed
 * line by line into a list indexed by formation slot, and a bad line costs only its own hero. The
 * parsed list is cached, while the leader index is read anew on each call.
 */
#include "game/tutorial/tutorial_util.h"

#include "core/log.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/economy/game_item_factory.h"
#include "framework/tables/records/game_setting_info.h"

#include <cmath>

namespace Kelvo::Marchfall::Tutorial::TutorialUtil {

namespace {

// The optional tells a list not yet parsed from one that parsed to nothing. A missing setting
// leaves it unset, so the next call looks again.
struct Cache : Singleton<Cache> {
    std::optional<std::vector<CharacterItemPtr>> characters;
};

// Expects the slot to exist already. If the text fails to decode or is no hero, the slot keeps
// what it had: null, or the hero of an earlier line with the same index.
void fillSlot(std::vector<CharacterItemPtr>& slots, std::size_t index, std::string_view itemString) {
    GameItemPtr item;
    if (!LogUtil::logFailures([&] { item = GameItemFactory::decode(itemString); }))
        return;
    if (auto hero = std::dynamic_pointer_cast<const CharacterItem>(item))
        slots[index] = std::move(hero);
}

} // namespace

std::vector<CharacterItemPtr> parseTutorialCharacters(const std::string& value) {
    std::vector<CharacterItemPtr> slots;
    for (const std::string& line : split(value, '\n')) {
        if (line.empty()) {
            LogUtil::logWarning("TutorialUtil: Empty character data found in GameSettingInfo.");
            continue;
        }
        // Only the first colon separates, so the item text may contain colons of its own.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            LogUtil::logWarning("TutorialUtil: Invalid character data in GameSettingInfo: " + line +
                                ", expected at least 2 values <FormationIndex>,<CharacterItem>.");
            continue;
        }
        const std::string_view indexText = trim(std::string_view(line).substr(0, colon));
        const std::optional<int> index = tryParseInt(indexText);
        if (!index || *index < 0) {
            LogUtil::logWarning("TutorialUtil: Invalid formation index in GameSettingInfo: " + std::string(indexText));
            continue;
        }
        const auto slot = static_cast<std::size_t>(*index);
        // Grows and never shrinks, so lines may come in any order: index 4 and then 1 give five
        // slots, with 0, 2 and 3 null.
        if (slots.size() <= slot)
            slots.resize(slot + 1);
        fillSlot(slots, slot, std::string_view(line).substr(colon + 1));
    }
    return slots;
}

std::vector<CharacterItemPtr> getTutorialCharacters() {
    Cache& cache = Cache::instance();
    if (cache.characters)
        return *cache.characters;
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("tutorialCharacters");
    if (!setting) {
        LogUtil::logWarning("TutorialUtil: No tutorial characters defined in GameSettingInfo.");
        return {};
    }
    return cache.characters.emplace(parseTutorialCharacters(setting->text()));
}

int getLeaderIndex() {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("tutorialLeaderIndex");
    if (!setting) {
        LogUtil::logWarning("TutorialUtil: No tutorial leader index defined in GameSettingInfo.");
        return 0;
    }
    const double value = parseDouble(setting->text());
    // Checked before the cast, because converting a NaN or an out-of-range double to int is
    // undefined behaviour. Within range the fraction goes towards zero: 2.9 gives 2.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<int>::max())
        throwError<OverflowException>("tutorialLeaderIndex is out of range: " + setting->text());
    return static_cast<int>(std::trunc(value));
}

} // namespace Kelvo::Marchfall::Tutorial::TutorialUtil
