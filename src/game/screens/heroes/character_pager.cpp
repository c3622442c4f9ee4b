/*
 * Keeps the shown hero and its list index in step while the arrows turn.
 */
#include "game/screens/heroes/character_pager.h"

#include "core/throw_error.h"

#include <algorithm>
#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {

CharacterPager::CharacterPager(std::string_view owner, std::vector<std::string> characterList, int index,
                               std::string characterId)
    : list(std::move(characterList)), index(index), current_(std::move(characterId)) {
    // Signed sizes, so -1 passes; an empty list accepts only a negative index.
    if (index >= std::ssize(list))
        throwError<IndexOutOfRangeException>(
            fmt::format("{}: inquiring character list with index out of range - index:{}", owner, index));
    if (index >= 0)
        current_ = list[index];
}

int CharacterPager::position() const {
    const auto found = std::find(list.begin(), list.end(), current_);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void CharacterPager::turn(Direction direction) {
    if (!canTurn())
        return;
    // canTurn() rules out an empty list, so count is at least 1. With three heroes, Next goes from
    // 2 to 0 and Previous from -1 to 2.
    const int count = static_cast<int>(list.size());
    if (direction == Direction::Next)
        index = index < 0 ? 0 : (index + 1) % count;
    else
        index = index <= 0 ? count - 1 : index - 1;
    current_ = list[index];
}

} // namespace Kelvo::Marchfall::UI
