/*
 * Pins down the text helpers by example: number and composite formatting, parsing, string and
 * UTF-8 functions, enum names, command strings, rich text and localization keys. Similar inputs
 * sit in tables or lists that a loop runs through, adding the text or format to a failure message.
 * The localization test changes shared state, so it destroys the singletons before and after.
 */
#include "core/destroy_singletons.h"
#include "core/enum_names.h"
#include "core/errors.h"
#include "core/text/command.h"
#include "core/text/command_enum.h"
#include "core/text/format.h"
#include "core/text/format_enum.h"
#include "core/text/localization_key.h"
#include "core/text/parse.h"
#include "core/text/rich_text.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ZuEngine {
namespace {

using testing::ElementsAre;

enum class Perk { Swift = 2, Brave = 1 };
BOOST_DESCRIBE_ENUM(Perk, Swift, Brave)

enum class Weather { Rain };
EnumTable enumTable(Weather) {
    static constexpr EnumEntry entries[] = {{Weather::Rain, "heavy rain"}};
    return entries;
}

TEST(Format, WritesNumbersAsTheyRead) {
    // Rounding goes by the decimal digits as written, half away from zero: 1.005f is stored
    // slightly below 1.005 yet gives 1.01. A result that rounds to zero loses its minus sign, and
    // 0.2 under three sections takes the third, as it rounds to 0.
    const std::tuple<FormatArg, const char*, const char*> cases[] = {
        {1234567, "N0", "1,234,567"},
        {-999.5, "N0", "-1,000"},
        {BigInt::pow10(21), "N0", "1,000,000,000,000,000,000,000"},
        {0.125f, "P0", "13%"},
        {0.07f, "P", "7.00%"},
        {0, "P2", "0.00%"},
        {0.00005, "P2", "0.01%"},
        {1.005f, "F2", "1.01"},
        {-0.04, "F1", "0.0"},
        {0.0004, "F2", "0.00"},
        {9.96, "F1", "10.0"},
        {0.12345, "0.##%", "12.35%"},
        {0.5f, "0.####%", "50%"},
        {0.5, "#.#", ".5"},
        {1234.5, "#,##0.00", "1,234.50"},
        {7, "D2", "07"},
        {-7, "D", "-7"},
        {255, "X", "FF"},
        {0.1f, "", "0.1"},
        {1e7f, "", "1E+07"},
        {100.0, "", "100"},
        {3, "+0;-0;none", "+3"},
        {-3, "+0;(0)", "(3)"},
        {0.2, "+0;-0;none", "none"},
        {NAN, "F1", "NaN"},
    };
    for (const auto& [value, format, expected] : cases) {
        EXPECT_EQ(formatNumber(value, format), expected) << format;
    }
    EXPECT_EQ(toSignString(0), "+0");
    EXPECT_EQ(toSignString(-0.5f, "P0"), "-50%");
}

TEST(Format, FillsInNumberedArguments) {
    // Doubled braces stand for one, and a width counts characters, not bytes: é gets three spaces
    // to reach 4. A negative width pads on the right.
    EXPECT_EQ(
        formatText("{1}{{{0:N0}}} {2,4}|{3,-6}|{4:HH:mm}", 5000, "x", "é", Perk::Brave, DateTime(2024, 1, 2, 3, 4)),
        "x{5,000}    é|Brave |03:04");
    EXPECT_EQ(joinString(std::vector{1, 2}, ", "), "1, 2");
    for (const char* pattern : {"{1}", "{0", "0}", "{name}", "{-1}", "{0,x}", "{0,2000000000}", "{0:Q}"}) {
        EXPECT_THROW(formatText(pattern, 1), FormatException) << pattern;
    }
}

TEST(Parse, TakesWholeTextsOnly) {
    EXPECT_EQ(parseInt(" +12 "), 12);
    EXPECT_EQ(parseFloat("-1,234.5e1"), -12345);
    EXPECT_TRUE(parseBool(" TRUE"));
    for (const char* text : {"", "+", "+-1", "1x", "1 2", ",1", "1.2,3"}) {
        EXPECT_FALSE(tryParseInt(text)) << text;
        EXPECT_FALSE(tryParseDouble(text)) << text;
    }
    EXPECT_THROW(parseInt("1.5"), FormatException);
    // One above the largest int: the text is well formed, so the error is overflow and not format.
    EXPECT_THROW(parseInt("2147483648"), OverflowException);
}

TEST(Strings, SplitTrimAndReplace) {
    EXPECT_THAT(split("a__b_", '_'), ElementsAre("a", "", "b", ""));
    EXPECT_EQ(join({"", "a", ""}, ","), ",a,");
    EXPECT_EQ(trim("\u3000 a b\u00A0\n"), "a b");
    EXPECT_EQ(before("key", ':') + "|" + after("key", ':'), "key|");
    // Text that was put in is not searched again, or this would not end.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceFirst("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(containsCount("abab", ""), 0);
}

TEST(Strings, BrokenUtf8ReadsAsReplacementCharacters) {
    EXPECT_EQ(Utf8::encode(Utf8::decode("aé€😀")), "aé€😀");
    for (const std::string_view broken : {"\x80", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        // Every broken byte gives one replacement character, so the lengths match.
        EXPECT_EQ(Utf8::decode(broken), std::u32string(broken.size(), Utf8::replacementCharacter));
    }
}

TEST(EnumNames, ComeFromADescriptionOrATable) {
    // Listed by value, not by declaration: Brave is 1 and Swift is 2.
    EXPECT_THAT(getValuesAs<Perk>(), ElementsAre(Perk::Brave, Perk::Swift));
    EXPECT_EQ(enumName(Weather::Rain), "heavy rain");
    EXPECT_EQ(tryParseEnum<Perk>(" swift ", true), Perk::Swift);
    EXPECT_FALSE(tryParseEnum<Perk>("swift"));
    EXPECT_FALSE(tryParseEnum<Perk>("1"));
    // A comma-separated list combines its values, 2 | 1 = 3, and a combination without a name
    // prints as its number.
    EXPECT_EQ(enumToString(parseAsEnum<Perk>("Swift, Brave")), "3");
    EXPECT_THROW(parseAsEnum<Perk>("Slow"), ArgumentException);
}

TEST(Command, SplitsTheTopLevelOnly) {
    // Only commas at the first bracket level split. What follows the bracket that closes the
    // command is dropped, as in the fourth case, and text that is no command stays whole, spaces
    // included.
    const std::pair<const char*, Command> cases[] = {
        {"my item( soft , 100 )", {"myitem", {"soft", "100"}}},
        {"a(b(c,d),e)", {"a", {"b(c,d)", "e"}}},
        {"x()", {"x", {""}}},
        {"x(a,))(", {"x", {"a", ""}}},
        {" plain, text ", {" plain, text ", {}}},
        {"a)(", {"a)(", {}}},
    };
    for (const auto& [text, command] : cases) {
        EXPECT_EQ(InfoUtil::parseCommand(text), command) << text;
    }
    for (const char* text : {"x(a", "x(a(b)", ")"}) {
        EXPECT_THROW(InfoUtil::parseCommand(text), ArgumentException) << text;
    }
    EXPECT_EQ(InfoUtil::parseCommand<Perk>("BRAVE(2)").name, Perk::Brave);
    EXPECT_EQ(InfoUtil::buildCommandString("currency", "soft", -5), "currency(soft,-5)");
}

TEST(Command, KeysJoinTheirPartsWithUnderscores) {
    EXPECT_EQ(InfoUtil::splitKey("a__b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(InfoUtil::genKey(std::vector<std::string>{"a", "b", "c"}), "a_b_c");
    // An empty optional still counts as a part, hence the trailing underscore.
    EXPECT_EQ(InfoUtil::genKeyTypeless("x", 3, std::nullopt), "x_3_");
    EXPECT_EQ(InfoUtil::genKeyTypeless(std::optional<int>(), std::string("y")), "_y");
    EXPECT_EQ(InfoUtil::genKeyTypeless(), "");
}

TEST(RichText, TemplatesHaveASlotPerVariable) {
    const auto piecesOf = [](const char* text) {
        // The stale entry must be gone afterwards, and at() throws if a slot does not exist yet
        // when its variable is reported.
        std::vector<std::string> pieces{"stale"};
        TextTemplateHelper::parseVariables(text, pieces,
                                           [&](const std::string& name, int slot) { pieces.at(slot) = "$" + name; });
        return pieces;
    };
    EXPECT_THAT(piecesOf("{a} of {a}"), ElementsAre("$a", " of ", "$a"));
    // Empty braces are plain text. A name runs from an open brace to the next closing one, so here
    // it is {x with its brace.
    EXPECT_THAT(piecesOf("{}{{x}} {"), ElementsAre("{}", "${x", "} {"));
    EXPECT_THAT(piecesOf(""), ElementsAre());
    // Channels are clamped to 0..1 and scaled to 255: 2 gives FF, 0.5 gives 127.5, rounded to
    // hexadecimal 80, and -1 gives 00.
    EXPECT_EQ(RichTextUtils::wrapWithColor("5", 2, 0.5f, -1), "<color=#FF8000>5</color>");
}

TEST(LocalizationKey, IsResolvedLate) {
    destroySingletons();
    const LocalizationKey key("title");
    EXPECT_EQ(key.toString(), "title");
    // Set after the key was made, yet the key's text changes, since it is looked up on use.
    LocalizationKey::setGetFunction(toUpper);
    EXPECT_EQ(formatText("{0}!", key), "TITLE!");
    EXPECT_EQ(LocalizationKey(" ").toString(), "NULL");
    EXPECT_EQ(LocalizationImageUrl("icon_loc.png").localized(), "icon.png");
    destroySingletons();
}

} // namespace
} // namespace ZuEngine
