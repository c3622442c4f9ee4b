#include "content/templates/template_library.h"

#include "content/templates/parameters.h"
#include "content/templates/placement.h"
#include "core/io/files.h"
#include "core/text/strings.h"

#include <algorithm>
#include <cctype>
#include <fmt/core.h>

namespace ContentTools {

using namespace ZuEngine;

namespace {

constexpr std::string_view propertyKeys[] = {"anchor", "size",     "width", "height", "margin", "pos",
                                             "pivot",  "rotation", "scale", "active", "layer",  "tag"};
/// Keys that say how an object comes to be, and are dealt with before it is filled in.
constexpr std::string_view directiveKeys[] = {"use", "params", "if", "unless", "each"};

bool isAmong(std::span<const std::string_view> keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isWord(const ContentNode& node, std::string_view word) {
    return node.isScalar() && node.asString() == word;
}

struct Draft;
using DraftPtr = std::shared_ptr<Draft>;
using Slots = std::map<std::string, std::weak_ptr<Draft>>;

/// An object while it is being put together.
struct Draft {
    std::string name;
    SourceLocation location;
    ContentNode properties;
    ContentNode components;
    std::vector<DraftPtr> children;
    Slots slots; // if it is the root of an included template

    // Null for an unknown name, and also once an override has removed the object: the pointers are
    // weak, so a slot does not keep its draft alive, not even a root that is its own slot.
    DraftPtr slot(const std::string& slotName) const {
        const auto found = slots.find(slotName);
        return found == slots.end() ? nullptr : found->second.lock();
    }
};

struct Descendant {
    DraftPtr parent;
    DraftPtr object;
};

/// The least deep match for each name of the path in turn.
Descendant findDescendant(const DraftPtr& top, const std::string& path, const ContentNode& user) {
    // Searches breadth first below the last match. For `Panel/Icon` it finds the shallowest
    // `Panel` under `top`, then the shallowest `Icon` under that one; if this `Panel` has no
    // `Icon`, another `Panel` is not tried and the search fails.
    Descendant found{nullptr, top};
    for (const std::string& name : split(path, '/')) {
        std::vector<Descendant> queue{found};
        std::size_t next = 0;
        // Entry 0 is the starting object, whose own name must not count as a match, so it is only
        // opened. Reaching the end of the queue means that nothing matched.
        for (; next < queue.size() && (next == 0 || queue[next].object->name != name); ++next) {
            // A copy, since `push_back` may move the queue's elements while the children are being
            // added.
            const DraftPtr parent = queue[next].object;
            for (const DraftPtr& child : parent->children)
                queue.push_back({parent, child});
        }
        if (next == queue.size())
            user.fail(fmt::format("'{}' has no object '{}' to override", top->name, path));
        found = queue[next];
    }
    return found;
}

ContentNode toDocument(const Draft& draft) {
    ContentNode node = ContentNode::map(draft.location);
    node.set("name", ContentNode::scalar(draft.name));
    for (const char* key : {"active", "layer", "tag"}) {
        if (const ContentNode* value = draft.properties.find(key))
            node.set(key, *value);
    }
    node.set("transform", transformFields(draft.properties));
    node.set("components", draft.components);
    ContentNode& children = node.set("children", {});
    for (const DraftPtr& child : draft.children)
        children.add(toDocument(*child));
    return node;
}

/// Works one template, and all it includes, into a tree of drafts.
class Expander {
public:
    explicit Expander(const std::map<std::string, ContentNode>& sources) : sources(sources) {}

    /// `use` holds the template's name; `arguments` are already substituted.
    DraftPtr include(const ContentNode& use, const ContentNode& arguments) {
        const ContentNode& source = sourceOf(use);
        const std::string& name = use.asString();
        // `including` holds the templates that are still open, so using one twice side by side is
        // fine, but A using B using A fails with "A -> B -> A".
        if (std::find(including.begin(), including.end(), name) != including.end())
            use.fail(fmt::format("include cycle: {} -> {}", join(including, " -> "), name));
        including.push_back(name);

        Slots declared;
        Scope scope{{}, declared};
        // Parameters are set in the order they are declared, so a default is substituted with only
        // those above it in scope. An argument was substituted in the user's scope and is taken as
        // it is.
        for (const ContentNode& parameter : source["params"].entries()) {
            const ContentNode* argument = arguments.find(parameter.key());
            if (!argument && isWord(parameter, "required"))
                use.fail(fmt::format("{} needs the parameter '{}'", name, parameter.key()));
            scope.parameters.set(parameter.key(), argument ? *argument : scope.parameters.substitute(parameter));
        }
        DraftPtr root = create(Paths::fileName(name), source, scope);
        for (const auto& [slotName, slot] : declared)
            root->slots[slotName] = slot;

        including.pop_back();
        return root;
    }

private:
    struct Scope {
        Parameters parameters;
        // A reference, so that the scope copies made for `each` record into the same map, the one
        // `include` reads in the end. When several copies declare the same slot, the last one gets
        // it.
        Slots& declaredSlots;
    };

    const ContentNode& sourceOf(const ContentNode& use) const {
        const auto found = sources.find(use.asString());
        if (found != sources.end())
            return found->second;
        std::vector<std::string_view> names;
        for (const auto& [name, source] : sources)
            names.push_back(name);
        use.fail(fmt::format("there is no template '{}'{}", use.asString(), Engine::suggestion(use.asString(), names)));
    }

    /// Maps are left for later, as they may use parameters that an `each` inside them has yet to set.
    static ContentNode resolved(const ContentNode& node, const Scope& scope) {
        return node.isScalar() ? scope.parameters.substitute(node) : node;
    }

    DraftPtr create(std::string name, const ContentNode& node, const Scope& scope) {
        ContentNode accepted;
        DraftPtr draft;
        if (const ContentNode* written = node.find("use")) {
            const ContentNode use = scope.parameters.substitute(*written);
            // Names that the used template takes as parameters go to it as arguments and are not
            // applied here. If it declares `width`, then `width: 40` sets that parameter and not
            // the property.
            accepted = sourceOf(use)["params"];
            ContentNode arguments;
            for (const ContentNode& entry : node.entries()) {
                // An unset entry is not passed on, so the used template falls back to its default,
                // or fails if the parameter is required.
                if (accepted.find(entry.key()) && !scope.parameters.isUnset(entry))
                    arguments.set(entry.key(), scope.parameters.substitute(entry));
            }
            draft = include(use, arguments);
        } else {
            draft = std::make_shared<Draft>();
        }
        draft->name = std::move(name);
        draft->location = node.location();
        // Entries take effect in the order they are written: an `override` can reach only children
        // that the included template or an earlier entry has added.
        for (const ContentNode& entry : node.entries()) {
            if (!accepted.find(entry.key()) && !isAmong(directiveKeys, entry.key()))
                apply(draft, entry, scope, accepted);
        }
        return draft;
    }

    void apply(const DraftPtr& draft, const ContentNode& entry, const Scope& scope, const ContentNode& accepted = {}) {
        if (scope.parameters.isUnset(entry))
            return;
        const std::string key = scope.parameters.substituteKey(entry);
        // The order of the cases matters: a capital first letter means a component, and property
        // names, `name`, `slot` and `override` win over a slot called the same. A slot called
        // `children`, though, takes the place of the object's own children.
        if (std::isupper(static_cast<unsigned char>(key[0])))
            applyComponent(*draft, key, entry, scope);
        else if (isAmong(propertyKeys, key))
            applyProperty(*draft, key, scope.parameters.substitute(entry));
        else if (key == "name")
            draft->name = scope.parameters.substitute(entry).asString();
        else if (key == "slot")
            scope.declaredSlots[scope.parameters.substitute(entry).asString()] = draft;
        else if (key == "override")
            applyOverrides(draft, resolved(entry, scope), scope);
        else if (const DraftPtr slot = draft->slot(key); slot || key == "children")
            addChildren(slot ? *slot : *draft, resolved(entry, scope), scope);
        else
            refuseKey(*draft, entry, accepted);
    }

    [[noreturn]] static void refuseKey(const Draft& draft, const ContentNode& entry, const ContentNode& accepted) {
        std::vector<std::string_view> known(std::begin(propertyKeys), std::end(propertyKeys));
        known.insert(known.end(), {"children", "override"});
        for (const ContentNode& parameter : accepted.entries())
            known.push_back(parameter.key());
        for (const auto& [name, slot] : draft.slots)
            known.push_back(name);
        entry.fail(fmt::format("'{}' is no property, parameter or slot of '{}'{}", entry.key(), draft.name,
                               Engine::suggestion(entry.key(), known)));
    }

    static void applyProperty(Draft& draft, const std::string& key, ContentNode value) {
        // `size` replaces a `width` or `height` set earlier, say by the included template; a
        // `width` written after `size` is kept beside it.
        if (key == "size") {
            draft.properties.remove("width");
            draft.properties.remove("height");
        }
        draft.properties.set(key, std::move(value));
    }

    static void applyComponent(Draft& draft, const std::string& key, const ContentNode& entry, const Scope& scope) {
        if (!scope.parameters.admits(entry))
            return;
        const ContentNode fields = scope.parameters.substitute(entry);
        if (isWord(fields, "remove")) {
            if (!draft.components.remove(key))
                entry.fail(fmt::format("'{}' has no {} to remove", draft.name, key));
            return;
        }
        // Fields are merged one by one into a component that is already there: over `{sprite: a,
        // color: red}`, writing `{color: blue}` gives `{sprite: a, color: blue}`. The value of a
        // field is replaced as a whole.
        ContentNode* component = draft.components.find(key);
        if (!component)
            component = &draft.components.set(key, ContentNode::map(entry.location()));
        for (const ContentNode& field : fields.entries()) {
            if (field.key() != "if" && field.key() != "unless")
                component->set(field.key(), field);
        }
    }

    void applyOverrides(const DraftPtr& draft, const ContentNode& overrides, const Scope& scope) {
        for (const ContentNode& entry : overrides.entries()) {
            const ContentNode changes = resolved(entry, scope);
            // Judged before the search, so an override whose condition does not hold may name an
            // object that is not there.
            if (!scope.parameters.admits(changes))
                continue;
            const auto [parent, object] = findDescendant(draft, scope.parameters.substituteKey(entry), entry);
            if (isWord(changes, "remove")) {
                std::erase(parent->children, object);
                continue;
            }
            // Changes go through `apply` as if written on the object itself, but in the scope of
            // the overriding template, so they may add children, fill slots or hold further
            // overrides.
            for (const ContentNode& change : changes.entries()) {
                if (change.key() != "if" && change.key() != "unless")
                    apply(object, change, scope);
            }
        }
    }

    void addChildren(Draft& parent, const ContentNode& children, const Scope& scope) {
        if (children.isList()) {
            for (const ContentNode& item : children.items())
                addChildren(parent, resolved(item, scope), scope);
            return;
        }
        for (const ContentNode& entry : children.entries()) {
            if (scope.parameters.isUnset(entry))
                continue;
            const ContentNode node = resolved(entry, scope);
            // Condition and name are worked out for each round, so both can depend on `index` and
            // `item`.
            for (const Scope& round : roundsOf(node, scope)) {
                if (round.parameters.admits(node))
                    parent.children.push_back(create(round.parameters.substituteKey(entry), node, round));
            }
        }
    }

    /// A scope for each copy of an object: one, unless it has an `each`.
    static std::vector<Scope> roundsOf(const ContentNode& node, const Scope& scope) {
        const ContentNode* written = node.find("each");
        if (!written)
            return {scope};
        const ContentNode each = scope.parameters.substitute(*written);
        // `each: 3` gives rounds with `index` and `item` both 0, 1 and 2; `each: [a, b]` gives
        // index 0 with item a and index 1 with item b. Zero or an empty list gives no copy at all.
        const int count = each.isScalar() ? each.asInt() : static_cast<int>(each.items().size());
        std::vector<Scope> rounds;
        for (int index = 0; index < count; ++index) {
            const ContentNode number = ContentNode::number(index, each.location());
            Parameters& parameters = rounds.emplace_back(scope).parameters;
            parameters.set("index", number);
            parameters.set("item", each.isScalar() ? number : each.items()[index]);
        }
        return rounds;
    }

    const std::map<std::string, ContentNode>& sources;
    std::vector<std::string> including;
};

} // namespace

void TemplateLibrary::add(const std::string& name, ContentNode document) {
    // A file with `templates` holds several, named by its directory and their keys: `Close` in the
    // file `Parts/buttons` becomes `Parts/Close`. The file's own name is then no template.
    if (document.find("templates")) {
        document.allowKeys({"templates"});
        for (const ContentNode& entry : document.at("templates").entries())
            add(Paths::join(Paths::directory(name), entry.key()), entry);
        return;
    }
    if (const auto other = sources.find(name); other != sources.end())
        document.fail(fmt::format("the template '{}' is also at {}", name, other->second.location().toString()));
    sources[name] = std::move(document);
}

std::vector<std::string> TemplateLibrary::standaloneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, source] : sources) {
        // `compile` passes no arguments, so a template with a required parameter could not be
        // compiled by itself.
        const std::vector<ContentNode>& parameters = source["params"].entries();
        const auto isRequired = [](const ContentNode& parameter) { return isWord(parameter, "required"); };
        if (!name.starts_with("Parts/") && std::none_of(parameters.begin(), parameters.end(), isRequired))
            names.push_back(name);
    }
    return names;
}

ContentNode TemplateLibrary::compile(const std::string& name) const {
    // Each call makes its own `Expander`, so `including` is not shared between threads and
    // `sources` is only read.
    return toDocument(*Expander(sources).include(ContentNode::scalar(name), {}));
}

} // namespace ContentTools
