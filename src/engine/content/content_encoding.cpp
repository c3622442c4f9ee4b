/*
 * Turns a tree of content nodes into compact, checksummed bytes and back. Encoding walks the tree
 * once and collects strings and nodes apart, because the table comes first in the output but is
 * complete only after the walk. Decoding checks the header against the body, then reads the
 * strings, then the nodes. Both sides handle a node's parts in the same order, so a change to one
 * needs the same change to the other.
 */
#include "engine/content/content_error.h"
#include "engine/content/content_node.h"

#include <fmt/core.h>
#include <unordered_map>
#include <xxhash.h>

// A compiled document: a tag, the checksum of the rest in 16 hexadecimal digits, the table of all its strings, and
// the nodes, depth first. A node is its kind, file, line and key, and then its text or its children. Numbers take seven
// bits a byte; strings are given by their index in the table.

namespace Engine {
namespace {

constexpr std::string_view formatTag = "MFC1";
constexpr std::size_t headerSize = formatTag.size() + 16;
constexpr int maxDepth = 200;

std::string headerFor(std::string_view body) {
    return fmt::format("{}{:016x}", formatTag, XXH3_64bits(body.data(), body.size()));
}

// The low seven bits go first, and the high bit marks that more bytes follow: 300 becomes 0xAC
// 0x02.
void putNumber(std::string& out, std::size_t value) {
    for (; value >= 0x80; value >>= 7)
        out += static_cast<char>(value | 0x80);
    out += static_cast<char>(value);
}

class Encoder {
public:
    std::string encode(const ContentNode& root) {
        put(root);
        std::string body;
        putNumber(body, indices.size());
        body += table + nodes;
        return headerFor(body) + body;
    }

private:
    void putString(std::string_view text) {
        // A new string gets the table's size before insertion as its index, and a repeated one
        // keeps its first index. The map holds views into the nodes, so the tree must stay
        // unchanged while encoding.
        const auto [entry, isNew] = indices.emplace(text, indices.size());
        if (isNew) {
            putNumber(table, text.size());
            table += text;
        }
        putNumber(nodes, entry->second);
    }

    void put(const ContentNode& node) {
        putNumber(nodes, static_cast<std::size_t>(node.kind()));
        putString(node.location().file ? std::string_view(*node.location().file) : "");
        putNumber(nodes, static_cast<std::size_t>(node.location().line));
        putString(node.key());
        if (node.isScalar()) {
            putString(node.asString());
        } else if (!node.isNull()) {
            const auto& children = node.isList() ? node.items() : node.entries();
            putNumber(nodes, children.size());
            for (const ContentNode& child : children)
                put(child);
        }
    }

    std::unordered_map<std::string_view, std::size_t> indices;
    std::string table;
    std::string nodes;
};

} // namespace

std::string ContentNode::encode() const {
    return Encoder().encode(*this);
}

ContentNode ContentNode::decode(std::string_view bytes, const std::string& name) {
    // Being local to a member function, this type may fill in a node's private fields.
    struct Decoder {
        void require(bool isSound) const {
            if (!isSound)
                throw ContentError(fmt::format("the compiled file '{}' is damaged", name));
        }

        std::size_t number(std::size_t limit) {
            std::size_t value = 0;
            for (int shift = 0, byte = 0x80; byte & 0x80; shift += 7, rest.remove_prefix(1)) {
                // Five bytes at most are taken, with shifts 0 to 28; a sixth, or the end of the
                // input, counts as damage.
                require(!rest.empty() && shift < 35);
                byte = static_cast<unsigned char>(rest.front());
                value |= static_cast<std::size_t>(byte & 0x7f) << shift;
            }
            require(value < limit);
            return value;
        }

        void readStrings() {
            // The limit is exclusive. Each string takes at least one byte, so the bytes left bound
            // the count.
            for (std::size_t count = number(rest.size()); count > 0; --count) {
                const std::size_t size = number(rest.size());
                require(size <= rest.size());
                strings.push_back(rest.substr(0, size));
                rest.remove_prefix(size);
            }
            files.resize(strings.size());
        }

        ContentNode node(int depth) {
            require(depth < maxDepth);
            const auto kind = static_cast<Kind>(number(4));
            const std::size_t file = number(strings.size());
            // Nodes of the same file share one name string, made when first needed. An empty name
            // leaves the pointer null.
            if (!files[file] && !strings[file].empty())
                files[file] = std::make_shared<const std::string>(strings[file]);
            ContentNode result(kind, {files[file], static_cast<int>(number(INT32_MAX))});
            result.key_ = strings[number(strings.size())];
            if (kind == Kind::Scalar) {
                result.text = strings[number(strings.size())];
            } else if (kind != Kind::Null) {
                // A child also takes at least one byte, so a damaged count is refused before it
                // can reserve more items than there are bytes left.
                const std::size_t count = number(rest.size());
                result.children.reserve(count);
                while (result.children.size() < count)
                    result.children.push_back(node(depth + 1));
            }
            return result;
        }

        const std::string& name;
        std::string_view rest;
        std::vector<std::string_view> strings;
        std::vector<std::shared_ptr<const std::string>> files;
    };

    // The min keeps substr from throwing on input shorter than a header; the check below then
    // reports it as damage.
    Decoder decoder{name, bytes.substr(std::min(headerSize, bytes.size()))};
    decoder.require(bytes.starts_with(headerFor(decoder.rest)));
    // The strings are views into `bytes`, but nodes copy what they use, so the result does not
    // depend on the input's lifetime.
    decoder.readStrings();
    return decoder.node(0);
}

} // namespace Engine
