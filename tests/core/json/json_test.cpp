/*
 * Checks the JSON value type together with its parser and writer, mostly by parsing a text,
 * dumping it and comparing the bytes. Exact text matters because member order, long integers and
 * the form of reals must survive being read and written again. The other tests cover the limits:
 * integers beyond 64 bits, nesting depth, malformed input, objects of different sizes, and getters
 * that convert between kinds.
 */
#include "core/errors.h"
#include "core/json/json.h"
#include "core/numbers/big_int.h"
#include "core/support/printers.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace ZuEngine {
namespace {

TEST(Json, TextSurvivesARoundTripWithOrderAndLongIntegers) {
    const std::string huge(400, '7');
    for (const std::string& text : std::vector<std::string>{
             R"({"z":1,"a":[true,null,-2.5,3.0,1e+100],"m":{},"s":"é \"\\\n\u0001"})", huge, "-" + huge,
             "[" + huge + ",-" + huge + ",18446744073709551615,18446744073709551616,-9223372036854775809,0.1]"}) {
        // Comparing text and not values also catches a reordered member, a 3.0 written as 3, or a
        // long integer rounded through a double.
        EXPECT_EQ(Json::parse(text).dump(), text);
        EXPECT_EQ(Json::parse(Json::parse(text).dump(2)), Json::parse(text));
    }
    // A leading byte order mark and the white space around the document are skipped, and the two
    // surrogate escapes join into one character.
    EXPECT_EQ(Json::parse("\xEF\xBB\xBF [\"\\ud83d\\ude00\"] \n"), Json::array({"😀"}));
}

// The bytes written for every kind of value a save holds, as the writer has always written them: a save read and
// written again must come out as it went in.
TEST(Json, WritesTheBytesItAlwaysHas) {
    const Json document = Json::object({
        {"zeta", "first, though last in order"},
        {"escapes", "\"quoted\" \\ / tab\t line\n return\r"},
        {"controls", std::string("\x00\x01\x08\x0c\x1f\x7f", 6)},
        {"unicode", "é ü ß 日本 😀, cut \xE2\x82"},
        {"integers", Json::array({0, -1, INT64_MAX, INT64_MIN, UINT64_MAX, BigInt(INT64_MIN) - 1,
                                  -BigInt::pow10(40) - 7, BigInt::pow10(60) + 1})},
        {"reals", Json::array({0.1, 1.0 / 3, -2.5, 3.0, -0.0, 0.1f, 1e15, 1e16, 1e-5, 0.0001, 2.5e-8, 1e100,
                               -1.7976931348623157e308, 5e-324, 123456789.125})},
        {"empty", Json::object({{"array", Json::array()}, {"object", Json::object()}, {"text", ""}})},
        {"nested", Json::array({Json::object({{"b", Json::array({Json::array({nullptr})})}, {"a", false}}), true})},
    });
    const std::string compact =
        R"({"zeta":"first, though last in order",)"
        R"("escapes":"\"quoted\" \\ / tab\t line\n return\r",)"
        "\"controls\":\"\\u0000\\u0001\\u0008\\u000c\\u001f\x7f\","
        "\"unicode\":\"é ü ß 日本 😀, cut \xEF\xBF\xBD\xEF\xBF\xBD\","
        R"("integers":[0,-1,9223372036854775807,-9223372036854775808,18446744073709551615,-9223372036854775809,)"
        R"(-10000000000000000000000000000000000000007,1000000000000000000000000000000000000000000000000000000000001],)"
        R"("reals":[0.1,0.3333333333333333,-2.5,3.0,-0.0,0.1,1000000000000000.0,1e+16,1e-05,0.0001,2.5e-08,1e+100,)"
        R"(-1.7976931348623157e+308,5e-324,123456789.125],)"
        R"("empty":{"array":[],"object":{},"text":""},)"
        R"("nested":[{"b":[[null]],"a":false},true]})";
    EXPECT_EQ(document.dump(), compact);
    EXPECT_EQ(Json::parse(compact).dump(), compact);

    EXPECT_EQ(document.at("nested").dump(2), "[\n"
                                             "  {\n"
                                             "    \"b\": [\n"
                                             "      [\n"
                                             "        null\n"
                                             "      ]\n"
                                             "    ],\n"
                                             "    \"a\": false\n"
                                             "  },\n"
                                             "  true\n"
                                             "]");
    // Empty containers stay on one line even when the output is indented.
    EXPECT_EQ(document.at("empty").dump(2), "{\n  \"array\": [],\n  \"object\": {},\n  \"text\": \"\"\n}");
}

TEST(Json, ARepeatedKeyReplacesTheValueInItsPlace) {
    EXPECT_EQ(Json::parse(R"({"a":1,"b":[2],"a":{"c":3,"c":4}})").dump(), R"({"a":{"c":4},"b":[2]})");
    std::string text = "{";
    // Numbers 30 to 39 repeat the keys 0 to 9, so key "5" first holds 5 and then 35, while "15" is
    // written once. That leaves 30 keys, and "last" makes 31.
    for (int number = 0; number < 40; ++number) {
        text += "\"" + std::to_string(number % 30) + "\":" + std::to_string(number) + ",";
    }
    const Json large = Json::parse(text + "\"last\":[]}");
    EXPECT_EQ(large.size(), 31u);
    EXPECT_EQ(large.at("5"), 35);
    // The sixth member is still key "5", so the later value took the place of the first and was
    // not appended.
    EXPECT_EQ(large.asObject().begin()[5].value, 35);
    EXPECT_EQ(large.at("15"), 15);
}

// Integers that fit 64 bits are held inline and the others as big integers: either side of the edge reads, compares
// and copies as the same number.
TEST(Json, IntegersKeepTheirValueAcrossThe64BitEdge) {
    const std::vector<std::pair<std::string, BigInt>> edges = {
        {"9223372036854775807", BigInt(INT64_MAX)},     {"-9223372036854775808", BigInt(INT64_MIN)},
        {"9223372036854775808", BigInt(INT64_MAX) + 1}, {"-9223372036854775809", BigInt(INT64_MIN) - 1},
        {"18446744073709551615", BigInt(UINT64_MAX)},
    };
    for (const auto& [text, number] : edges) {
        const Json read = Json::parse(text);
        EXPECT_EQ(read, Json(number)) << text;
        EXPECT_EQ(read.asBigInt(), number) << text;
        EXPECT_EQ(read.dump(), text);
        Json copy = read;
        // Assigns a value from a temporary copy of itself, which must leave the number intact when
        // it is held as a big integer too.
        copy = Json(copy);
        EXPECT_EQ(copy, read) << text;
    }
    EXPECT_EQ(Json(UINT64_MAX), Json::parse("18446744073709551615"));
    EXPECT_EQ(Json::parse("9223372036854775807").asLong(), INT64_MAX);
    EXPECT_THROW(Json::parse("9223372036854775808").asLong(), OverflowException);
    // The two differ by one, yet as doubles both would be 2^63, so this fails if the comparison
    // goes through floating point.
    EXPECT_NE(Json::parse("9223372036854775808"), Json(INT64_MAX));
}

// A container is made when it closes, from the values read since it opened.
TEST(Json, NestedContainersReadBackWhole) {
    std::string members;
    // Each member looks like "k2":[2,{"in":[]},"xx"], with a string as long as its number, so a
    // value that lands in the wrong container changes the text.
    for (int number = 0; number < 20; ++number) {
        members += fmt::format(R"({}"k{}":[{},{{"in":[]}},"{}"])", number == 0 ? "" : ",", number, number,
                               std::string(static_cast<std::size_t>(number), 'x'));
    }
    const std::string text = R"([[],{},[[1],{"a":{"b":[{}]}}],{)" + members + R"(},null])";
    const Json read = Json::parse(text);
    EXPECT_EQ(read.dump(), text);
    EXPECT_EQ(read.at(3).at("k19").at(2), std::string(19, 'x'));
    EXPECT_EQ(read.at(3).asObject().begin()[7].key, "k7");
}

TEST(Json, RefusesBadText) {
    for (const char* text : {"", " ", "{", "[1,]", "{}{}", "1 2", "nul", "\"\xFF\"", "{\"a\" 1}", "01"}) {
        EXPECT_THROW(Json::parse(text), FormatException) << text;
    }
    // The depth must be refused with an exception before the recursion or the nesting exhausts the
    // stack.
    EXPECT_THROW(Json::parse(std::string(100'000, '[')), FormatException);
}

TEST(Json, WritesOnlyWhatItCanRead) {
    // JSON has no number for NaN or the infinities, so they are written as strings, and asDouble
    // turns "-Infinity" back into the number.
    const Json odd = Json::array({"cut \xE2\x82", NAN, -INFINITY, 0.1f});
    const Json read = Json::parse(odd.dump());
    EXPECT_EQ(read.dump(), R"(["cut ��","NaN","-Infinity",0.1])");
    EXPECT_EQ(read.at(2).asDouble(), -INFINITY);

    Json deep = Json::array();
    // The array starts at depth 1 and the loop wraps it maxDepth - 1 times, so it ends at exactly
    // the deepest level allowed. One more level is refused.
    for (int depth = 1; depth < Json::maxDepth; ++depth) {
        deep = Json::array({deep});
    }
    EXPECT_EQ(Json::parse(deep.dump()), deep);
    EXPECT_THROW(Json::array({deep}).dump(), FormatException);
}

// Plain text is copied eight bytes at a time: a character to escape is caught wherever it falls in those eight.
TEST(Json, EscapesACharacterAtAnyPlaceInAText) {
    const std::vector<std::pair<std::string, std::string>> escapes = {
        {"\"", "\\\""},      {"\\", "\\\\"}, {"\n", "\\n"},    {"\x01", "\\u0001"},
        {"\x1f", "\\u001f"}, {"é", "é"},     {"\x7f", "\x7f"}, {"\xFF", "\uFFFD"}};
    for (const auto& [character, written] : escapes) {
        // Places 0 to 17 cover two whole groups of eight and the start of a third. At place 7 the
        // two bytes of "é" fall on either side of a boundary.
        for (std::size_t place = 0; place <= 17; ++place) {
            const std::string before(place, 'a');
            // A space is 0x20, the lowest byte that needs no escape, right next to the escaped
            // 0x1F.
            const std::string after(17 - place, ' ');
            EXPECT_EQ(Json(before + character + after).dump(), "\"" + before + written + after + "\"")
                << "at " << place;
        }
    }
}

TEST(Json, MembersKeepTheirPlaceInSmallAndLargeObjects) {
    for (const int count : {3, 200}) {
        Json object;
        for (int number = 0; number < count; ++number) {
            object[std::to_string(number)] = number;
        }
        // Setting an existing key keeps its place, so once "0" is erased the first member is "1".
        object.set("1", "changed");
        EXPECT_TRUE(object.erase("0"));

        const Json copy = object;
        EXPECT_EQ(copy.asObject().begin()->value, "changed");
        EXPECT_FALSE(copy.contains("0"));
        // Erasing the first member moves the others up by one, so a lookup that relied on old
        // positions would find the wrong value here.
        for (int number = 2; number < count; ++number) {
            EXPECT_EQ(copy.at(std::to_string(number)), number);
        }
    }
}

TEST(Json, CanBeAssignedAPartOfItself) {
    Json value = Json::parse(R"({"inner":{"list":[1,2]}})");
    // The source lives inside the value being replaced, so releasing the old contents before
    // taking the new ones would destroy it.
    value = value.at("inner");
    EXPECT_EQ(value.dump(), R"({"list":[1,2]})");
}

TEST(Json, GettersConvertOrFallBack) {
    const Json data = Json::parse(R"({"text":"12","half":2.5,"flag":true,"nil":null,"map":{},"big":5000000000})");
    EXPECT_EQ(data.getInt("text"), 12);
    EXPECT_EQ(data.getInt("half"), 2);
    EXPECT_EQ(data.getInt("flag"), 1);
    // A null falls back to the default like an absent key when a number is asked for, but asking
    // for a list on a null throws.
    EXPECT_EQ(data.getInt("nil", 7), 7);
    EXPECT_EQ(data.getString("absent", "none"), "none");
    EXPECT_EQ(data.getString("big"), "5000000000");
    EXPECT_EQ(data.getMap("absent"), nullptr);
    // 5,000,000,000 is above INT32_MAX, 2,147,483,647, and must be reported and not wrapped.
    EXPECT_THROW(data.getInt("big"), OverflowException);
    EXPECT_THROW(data.getInt("map"), FormatException);
    EXPECT_THROW(data.getList("nil"), FormatException);
    EXPECT_THROW(data.at("absent"), KeyNotFoundException);
}

} // namespace
} // namespace ZuEngine
