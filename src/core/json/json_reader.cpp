#include "core/json/json.h"
#include "core/text/parse.h"
#include "core/throw_error.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/src.hpp>
#include <fmt/core.h>

namespace ZuEngine {
namespace {

/// Builds a Json from the parser's events. Numbers are read from their text, as the parser would round long ones.
class TreeBuilder {
public:
    using Error = boost::json::error_code;
    using Text = boost::json::string_view;

    static constexpr std::size_t max_object_size = SIZE_MAX;
    static constexpr std::size_t max_array_size = SIZE_MAX;
    static constexpr std::size_t max_key_size = SIZE_MAX;
    static constexpr std::size_t max_string_size = SIZE_MAX;

    Json root;

    bool on_document_begin(Error&) { return true; }
    bool on_document_end(Error&) { return true; }
    bool on_object_begin(Error&) { return open(Json::object()); }
    bool on_object_end(std::size_t, Error&) { return close(); }
    bool on_array_begin(Error&) { return open(Json::array()); }
    bool on_array_end(std::size_t, Error&) { return close(); }
    bool on_key_part(Text part, std::size_t, Error&) { return gather(part); }
    bool on_key(Text last, std::size_t, Error&) {
        // The member is made at once, so that its key is copied only into its place.
        gather(last);
        slot = &openContainers.back()->asObject()[pending];
        pending.clear();
        return true;
    }
    bool on_string_part(Text part, std::size_t, Error&) { return gather(part); }
    bool on_string(Text last, std::size_t, Error&) { return add(finish(last)); }
    bool on_number_part(Text part, Error&) { return gather(part); }
    bool on_int64(std::int64_t number, Text, Error&) { return addInteger(number); }
    bool on_uint64(std::uint64_t number, Text, Error&) { return addInteger(number); }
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

    std::string finish(Text last) {
        if (pending.empty()) {
            return {last.data(), last.size()};
        }
        gather(last);
        return std::exchange(pending, {});
    }

    Json& place(Json&& value) {
        if (openContainers.empty()) {
            return root = std::move(value);
        }
        Json& parent = *openContainers.back();
        return parent.isArray() ? parent.push(std::move(value)) : *slot = std::move(value);
    }

    bool add(Json&& value) {
        place(std::move(value));
        return true;
    }

    bool addInteger(BigInt number) {
        pending.clear();
        return add(std::move(number));
    }

    bool open(Json&& container) {
        openContainers.push_back(&place(std::move(container)));
        return true;
    }

    bool close() {
        openContainers.pop_back();
        return true;
    }

    std::vector<Json*> openContainers; // only the innermost grows, so the pointers stay valid
    Json* slot = nullptr;              // the value of the innermost object's last key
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
    options.max_depth = Json::maxDepth;
    boost::json::basic_parser<TreeBuilder> parser(options);
    boost::json::error_code error;
    const std::size_t consumed = parser.write_some(false, text.data(), text.size(), error);
    if (error || (consumed < text.size() && !allowsMore)) {
        throwError<FormatException>(
            fmt::format("Invalid JSON at byte {}: {}", consumed, error ? error.message() : "text after the value"));
    }
    return std::move(parser.handler().root);
}

} // namespace

Json Json::parse(std::string_view text) {
    return parseValue(text, false);
}

Json Json::parseFirst(std::string_view text) {
    return parseValue(text, true);
}

} // namespace ZuEngine
