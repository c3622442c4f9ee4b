/*
 * Turns game values into what the player sees: localized names, dates and times, glossary entries
 * and colours. Names and glossary entries are found by keys put together from a prefix and the
 * value. Dates and times have a Chinese form with written numerals and a numeric form for other
 * languages.
 */
#include "game/features/display/resolvers.h"

#include "core/log.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "runtime/language/language_manager.h"

#include <array>

namespace Kelvo::Marchfall {

namespace LocalizationResolver {
namespace {

constexpr std::array chineseDigits{"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// Compares only the part before the hyphen, so `zh-TW` and `zh-CN` both count as Chinese.
bool isChinese() {
    return before(LanguageManager::instance().currentLanguage().equivalent, '-') == "zh";
}

} // namespace

std::string fromRarity(int rarity) {
    return LocalizationKey("General_Rarity_" + std::to_string(rarity)).toString();
}

std::string fromClass(CharacterClass characterClass) {
    return LocalizationKey("General_Class_" + toStr(characterClass)).toString();
}

std::string fromClass(EnemyClass enemyClass) {
    return LocalizationKey("General_Class_" + toStr(enemyClass)).toString();
}

// The year is written digit by digit, but month and day as numbers: 15 March 2024 becomes
// 二零二四年三月十五日.
std::string localizeDate(DateTime time) {
    if (!isChinese())
        return time.toString("dd/MM/yyyy");
    return toChineseNumberString(std::to_string(time.year())) + "年" + toChineseNumberLiteral(time.month()) + "月" +
           toChineseNumberLiteral(time.day()) + "日";
}

std::string localizeTime(DateTime time) {
    if (!isChinese())
        return time.toString("HH:mm");
    return toChineseNumberLiteral(time.hour()) + "時" + toChineseNumberLiteral(time.minute()) + "分";
}

std::string localize(DateTime time) {
    return localizeDate(time) + " " + localizeTime(time);
}

// Replaces digits one by one and keeps other characters, so 105 becomes 一零五.
std::string toChineseNumberString(std::string_view text) {
    std::string result;
    for (const char character : text) {
        if (character >= '0' && character <= '9')
            result += chineseDigits[character - '0'];
        else
            result += character;
    }
    return result;
}

// Covers 0 to 99; other numbers keep their ordinary digits. A single ten has no digit before it
// and a zero unit is left out: 10 gives 十, 15 gives 十五, 20 gives 二十 and 25 gives 二十五.
std::string toChineseNumberLiteral(int number) {
    if (number < 0 || number > 99)
        return std::to_string(number);
    if (number < 10)
        return chineseDigits[number];
    const int tens = number / 10;
    const int units = number % 10;
    // The first part must be a `std::string`, because two character pointers cannot be joined with
    // `+`.
    return std::string(tens > 1 ? chineseDigits[tens] : "") + "十" + (units > 0 ? chineseDigits[units] : "");
}

} // namespace LocalizationResolver

const GlossaryInfo& GlossaryResolver::fromRarity(int rarity) {
    return GlossaryInfo::manager().at("Rarity_" + std::to_string(rarity));
}

const GlossaryInfo& GlossaryResolver::fromCharacterClass(CharacterClass characterClass) {
    return GlossaryInfo::manager().at("Class_" + toStr(characterClass));
}

// Expects the digits without the leading `#`, which is added here. Blank text gives the clear
// colour silently, while unreadable text gives it with a warning.
Engine::Color ColorHelper::parseEngineColor(const std::string& hex) {
    if (isBlank(hex))
        return Engine::Color::clear();
    const auto color = Engine::Color::parse("#" + hex);
    if (!color)
        LogUtil::logWarning("Failed to parse color hex to engine color: " + hex);
    return color.value_or(Engine::Color::clear());
}

} // namespace Kelvo::Marchfall
