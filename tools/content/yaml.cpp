/*
 * Turns YAML text into a tree of content nodes. The parser calls the event methods in document
 * order; lists and maps that have begun wait on the `open` stack until their end event, and each
 * finished node goes through `put`, which hangs it on the container at the top or, with none open,
 * makes it the root. Anchored nodes are kept by `put` as well, so that an alias can repeat them.
 */
#include "content/yaml.h"

#include "engine/content/content_error.h"

#include <fmt/core.h>
#include <map>
#include <optional>
#include <sstream>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

namespace ContentTools {
namespace {

/// Builds nodes straight from the parser's events, which is several times quicker than going through its own tree.
class DocumentBuilder final : public YAML::EventHandler {
public:
    explicit DocumentBuilder(const std::string& fileName) : file(SourceLocation::in(fileName)) {}

    // Marks count lines from 0, locations from 1.
    SourceLocation at(const YAML::Mark& mark) const { return {file.file, mark.line + 1}; }

    void OnDocumentStart(const YAML::Mark& mark) override {
        if (std::exchange(hasBegun, true))
            throw ContentError(at(mark), "a file holds only one document");
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        // An empty value has no place of its own: the mark is that of whatever follows.
        const bool hasKey = !open.empty() && open.back().key;
        put(ContentNode::null(hasKey ? open.back().key->location() : at(mark)), anchor);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        // An anchored list or map is registered only once it is closed, so an alias inside it, as
        // in `&a [*a]`, finds nothing here.
        if (!anchors.contains(anchor))
            throw ContentError(at(mark), "a value cannot contain itself");
        put(anchors[anchor], YAML::NullAnchor);
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string& text) override {
        put(ContentNode::scalar(text, at(mark)), anchor);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open.push_back({ContentNode::list(startOf(mark)), anchor});
    }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open.push_back({ContentNode::map(startOf(mark)), anchor});
    }
    void OnSequenceEnd() override { close(); }
    void OnMapEnd() override { close(); }

    ContentNode root;

private:
    struct Container {
        ContentNode node;
        YAML::anchor_t anchor;
        std::optional<ContentNode> key; // of the value that comes next
    };

    /// A list or map that is the value of a key is said to be on that key's line.
    SourceLocation startOf(const YAML::Mark& mark) const {
        return !open.empty() && open.back().key ? open.back().key->location() : at(mark);
    }

    void close() {
        // The container must be off the stack before `put`, which would otherwise add it to
        // itself. Merging comes first, so that aliases of this map see the merged keys.
        Container container = std::move(open.back());
        open.pop_back();
        if (container.node.isMap())
            applyMerge(container.node);
        put(std::move(container.node), container.anchor);
    }

    static void applyMerge(ContentNode& map) {
        if (!map.find("<<"))
            return;
        const ContentNode merged = map.at("<<");
        map.remove("<<");
        // Keys of the map itself win, then those of earlier sources: `{a: 1, <<: [{a: 2, b: 3},
        // {b: 4}]}` gives a the value 1 and b the value 3.
        for (const ContentNode& source : merged.isList() ? merged.items() : std::vector{merged}) {
            for (const ContentNode& entry : source.entries()) {
                if (!map.find(entry.key()))
                    map.set(entry.key(), entry);
            }
        }
    }

    // In a map, keys and values arrive in turn: a node is held as `key` when none is waiting, and
    // otherwise becomes the value of the waiting key, which is then cleared.
    void put(ContentNode node, YAML::anchor_t anchor) {
        if (anchor != YAML::NullAnchor)
            anchors[anchor] = node;
        if (open.empty()) {
            root = std::move(node);
        } else if (Container& parent = open.back(); parent.node.isList()) {
            parent.node.add(std::move(node));
        } else if (parent.key) {
            parent.node.set(parent.key->asString(), std::move(node));
            parent.key.reset();
        } else if (parent.node.find(node.asString())) {
            node.fail(fmt::format("the key '{}' is given twice", node.asString()));
        } else {
            parent.key = std::move(node);
        }
    }

    SourceLocation file;
    bool hasBegun = false;
    std::vector<Container> open;
    std::map<YAML::anchor_t, ContentNode> anchors;
};

} // namespace

ContentNode parseYaml(const std::string& text, const std::string& fileName) {
    DocumentBuilder builder(fileName);
    // Stays as it is when the text holds no document, as no event then replaces it.
    builder.root = ContentNode::null(SourceLocation::in(fileName));
    try {
        std::istringstream stream(text);
        YAML::Parser parser(stream);
        while (parser.HandleNextDocument(builder)) {
        }
    } catch (const YAML::Exception& error) {
        throw ContentError(builder.at(error.mark), "malformed YAML: " + error.msg);
    }
    return std::move(builder.root);
}

} // namespace ContentTools
