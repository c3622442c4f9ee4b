/*
 * Reads tunable settings, which the table holds as text, as numbers, flags and lists of lines. The
 * manager finds the row by key and the row parses its own text, anew on each call. Only the amount
 * length is kept between calls, until the next load.
 */
#include "framework/tables/records/game_setting_info.h"

#include "core/numbers/math.h"
#include "core/text/parse.h"
#include "core/text/strings.h"

namespace ZuGameEngine {

float GameSettingInfo::parseToFloat() const {
    return parseFloat(text());
}

int GameSettingInfo::parseToInt() const {
    // Going through the float lets "2e3" read as 2000, which a plain integer parse would not be
    // sure to accept.
    return saturatingCast<int>(parseToFloat());
}

bool GameSettingInfo::parseToBool() const {
    // Numbers are tried first, so "2" is true and "0" is false. A text that is neither a number
    // nor a boolean word ends up false instead of throwing.
    if (const std::optional<int> number = tryParseInt(text())) {
        return *number != 0;
    }
    return tryParseBool(text()).value_or(false);
}

std::vector<std::string> GameSettingInfo::Manager::getAsLines(const std::string& key) const {
    std::vector<std::string> lines = split(getAsString(key), '\n');
    std::erase_if(lines, isBlank);
    return lines;
}

int GameSettingInfo::Manager::amountMaxLength() {
    // Read from the table on first use. When the row is missing the read throws before the
    // assignment, so nothing is remembered and the next call tries again.
    if (!_amountMaxLength) {
        _amountMaxLength = getAsInt("amountMaxLength");
    }
    return *_amountMaxLength;
}

void GameSettingInfo::Manager::onLoadComplete() {
    // The new table may hold another length, so the next call has to read it again.
    _amountMaxLength.reset();
}

} // namespace ZuGameEngine
