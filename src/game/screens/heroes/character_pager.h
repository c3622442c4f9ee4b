#pragma once

#include "game/info/namespaces.h"

#include <string>
#include <vector>

namespace Kelvo::Marchfall::UI {

/// The hero on show, and the list that a popup's arrows lead through. The list wraps round.
class CharacterPager {
public:
    enum class Direction : std::uint8_t { Previous, Next };

    CharacterPager() = default;
    /// One hero, without a list.
    explicit CharacterPager(std::string characterId) : current_(std::move(characterId)) {}
    /// A negative index stands for a hero who is not in the list. One past its end is an error in the name of `owner`.
    CharacterPager(std::string_view owner, std::vector<std::string> characterList, int index, std::string characterId);

    const std::string& current() const { return current_; }
    const std::vector<std::string>& characterList() const { return list; }
    /// Where the hero on show stands in the list; -1 when it is not in it.
    int position() const;
    /// Whether the hero on show was reached through the list: not before the first turn from a hero outside it.
    bool isFromList() const { return index >= 0; }
    /// Whether there is any other hero to turn to.
    bool canTurn() const { return list.size() > (index < 0 ? 0U : 1U); }
    /// Whether the arrows page through heroes of their own, which a second popup may share.
    bool hasPages() const { return list.size() >= 2; }
    /// Stays put when there is nobody to turn to.
    void turn(Direction direction);

private:
    std::vector<std::string> list;
    int index = -1;
    std::string current_;
};

} // namespace Kelvo::Marchfall::UI
