/*
 * Turns JSON text into a Json tree. parseValue drops a byte-order mark and hands the whole text to
 * Boost.JSON's basic_parser, which reports what it meets to a TreeBuilder. The builder keeps
 * finished keys and values on two stacks and joins text that arrives in pieces in pending. A
 * closing container folds its entries into one value, so a complete document leaves a single value
 * for takeRoot. Including src.hpp also compiles Boost.JSON itself here, which just one source file
 * of a program may do.
 */
#include "core/json/json.h"
#include "core/numbers/big_int.h"
#include "core/text/parse.h"
#include "core/throw_error.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/src.hpp>
#include <fmt/core.h>

namespace ZuEngine {
namespace {

/// Builds a Json from the parser's events. Numbers are read from their text, as the parser would round long ones.
///
/// Finished values wait on a stack until their container closes, which then takes exactly its own from the top:
/// each array and object is allocated once at its final size, and an object's keys are indexed once.
class TreeBuilder {
public:
    using Error = boost::json::error_code;
    using Text = boost::json::string_view;

    // basic_parser requires these four limits of its handler; at SIZE_MAX the length of the text
    // is the real bound.
    static constexpr std::size_t max_object_size = SIZE_MAX;
    static constexpr std::size_t max_array_size = SIZE_MAX;
    static constexpr std::size_t max_key_size = SIZE_MAX;
    static constexpr std::size_t max_string_size = SIZE_MAX;

    TreeBuilder() { values.reserve(64); }

    /// The value read, once the document has ended.
    Json takeRoot() { return std::move(values.back()); }

    bool on_document_begin(Error&) { return true; }
    bool on_document_end(Error&) { return true; }
    bool on_object_begin(Error&) { return true; }
    // Nested containers have closed by now and count as one value each, so the top count keys and
    // values are exactly this object's. In {"a":1,"b":[2,3]} the stack 1, 2, 3 becomes 1, [2,3] at
    // the bracket, and the brace then takes two of each.
    bool on_object_end(std::size_t count, Error&) {
        std::vector<JsonMember> members;
        members.reserve(count);
        const auto firstKey = keys.end() - static_cast<std::ptrdiff_t>(count);
        const auto firstValue = values.end() - static_cast<std::ptrdiff_t>(count);
        for (std::size_t position = 0; position < count; ++position) {
            members.push_back({std::move(firstKey[static_cast<std::ptrdiff_t>(position)]),
                               std::move(firstValue[static_cast<std::ptrdiff_t>(position)])});
        }
        // Both erasures must come before emplace_back, which may reallocate values and leave
        // firstValue dangling.
        keys.erase(firstKey, keys.end());
        values.erase(firstValue, values.end());
        values.emplace_back(JsonObject(std::move(members)));
        return true;
    }
    bool on_array_begin(Error&) { return true; }
    bool on_array_end(std::size_t count, Error&) {
        const auto first = values.end() - static_cast<std::ptrdiff_t>(count);
        // Without the move iterators each element would be deep-copied, nested containers
        // included.
        JsonArray elements(std::make_move_iterator(first), std::make_move_iterator(values.end()));
        values.erase(first, values.end());
        values.emplace_back(std::move(elements));
        return true;
    }
    bool on_key_part(Text part, std::size_t, Error&) { return gather(part); }
    bool on_key(Text last, std::size_t, Error&) {
        keys.push_back(finish(last));
        return true;
    }
    bool on_string_part(Text part, std::size_t, Error&) { return gather(part); }
    bool on_string(Text last, std::size_t, Error&) { return add(finish(last)); }
    bool on_number_part(Text part, Error&) { return gather(part); }
    bool on_int64(std::int64_t number, Text, Error&) { return addInteger(number); }
    bool on_uint64(std::uint64_t number, Text, Error&) { return addInteger(number); }
    // Gets numbers with a fraction or exponent, and integers beyond 64 bits. The parser's double
    // is ignored in favour of the digits: 12345678901234567890123 becomes a BigInt, 1e3 a Real.
    bool on_double(double, Text last, Error&) {
        const std::string number = finish(last);
        const bool isInteger = number.find_first_of(".eE") == std::string::npos;
        return add(isInteger ? Json(BigInt::parse(number)) : Json(parseDouble(number)));
    }
    bool on_bool(bool flag, Error&) { return add(flag); }
    bool on_null(Error&) { return add(nullptr); }
    bool on_comment_part(Text, Error&) { return true; }
    bool on_comment(Text, Error&) { return true; }

private:
    bool gather(Text part) {
        pending.append(part.data(), part.size());
        return true;
    }

    // Joins the last piece to those gathered before, "ab" and "c" giving "abc", and leaves pending
    // empty for the next string, key or number.
    std::string finish(Text last) {
        if (pending.empty()) {
            return {last.data(), last.size()};
        }
        gather(last);
        return std::exchange(pending, {});
    }

    template <class Value>
    bool add(Value&& value) {
        values.emplace_back(std::forward<Value>(value));
        return true;
    }

    template <class Number>
    bool addInteger(Number number) {
        // The number is already exact, so pieces of its text are dropped; left in pending, they
        // would be put in front of the next string.
        pending.clear();
        return add(number);
    }

    std::vector<Json> values;      // the finished values of the open containers, innermost last
    std::vector<std::string> keys; // the keys of the open objects' members, innermost last
    std::string pending;
};

Json parseValue(std::string_view text, bool allowsMore) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    if (text.empty()) {
        throwError<FormatException>("Invalid JSON: the text is empty");
    }

    boost::json::parse_options options;
    // The same bound that JsonWriter enforces, so that nesting which dump accepts can be read
    // back.
    options.max_depth = Json::maxDepth;
    boost::json::basic_parser<TreeBuilder> parser(options);
    boost::json::error_code error;
    // The false says that no more text will follow, so one that breaks off, such as [1, is an
    // error.
    const std::size_t consumed = parser.write_some(false, text.data(), text.size(), error);
    // For 1 2 the parser stops before the 2: parse throws, while parseFirst returns 1.
    if (error || (consumed < text.size() && !allowsMore)) {
        throwError<FormatException>(
            fmt::format("Invalid JSON at byte {}: {}", consumed, error ? error.message() : "text after the value"));
    }
    return parser.handler().takeRoot();
}

} // namespace

Json Json::parse(std::string_view text) {
    return parseValue(text, false);
}

Json Json::parseFirst(std::string_view text) {
    return parseValue(text, true);
}

} // namespace ZuEngine
