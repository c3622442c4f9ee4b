/*
 * Builds a scene tree from a document in two passes. `createObjects` makes the objects and
 * attaches their components, noting in `loaded` which node describes each; `readFields` then fills
 * them in, when every object a reference may name already exists. The loader owns the document
 * that those notes point into, and destroys the tree unless the second pass completes.
 * `assetPaths` instead scans a document for the paths in its fields, without building its tree.
 */
#include "engine/content/template_loader.h"

#include "core/text/strings.h"
#include "engine/content/content_error.h"
#include "engine/content/field_codecs.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_object.h"

#include <fmt/core.h>

#include <algorithm>

namespace Engine {

TemplateLoader::TemplateLoader(ContentNode document, std::function<void(const ContentError&)> onError)
    : document(std::move(document)), onError(std::move(onError)) {}

// Covers an exception from either pass as well as a loader dropped between them. Once `isComplete`
// is set, the tree is left alone.
TemplateLoader::~TemplateLoader() {
    if (root && !isComplete)
        root->destroy();
}

SceneObject& TemplateLoader::createObjects() {
    createObject(document, nullptr);
    return *root;
}

void TemplateLoader::createObject(const ContentNode& node, SceneObject* parent) {
    SceneObject& object = SceneObject::make(node.at("name").asString(), parent, true);
    // Set before anything else is read, so that a failure further down still lets the destructor
    // destroy the partial tree.
    if (!parent)
        root = &object;
    if (const ContentNode* active = node.find("active"))
        object.setActive(active->asBool());
    if (const ContentNode* layer = node.find("layer"))
        object.setLayer(static_cast<int>(codecs::readInteger(*layer, 0, 31)));
    if (const ContentNode* tag = node.find("tag"))
        object.setTag(tag->asString());

    // The transform is noted ahead of the object's other components, and parents ahead of
    // children, so `readFields` fills them in that order.
    loaded.push_back({&object.transform(), &node["transform"]});
    // Each component is attempted separately: with an `onError` handler, a bad one is reported and
    // the rest are still added. Errors in the name, layer or tag are outside this and always end
    // the load.
    for (const ContentNode& component : node["components"].entries())
        attempt([&] { addComponent(object, component); });
    for (const ContentNode& child : node["children"].items())
        createObject(child, &object);
}

void TemplateLoader::addComponent(SceneObject& object, const ContentNode& node) {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    // The part after '#' is dropped, so "Light" and "Light#2" attach the same type.
    const std::string name = before(node.key(), '#');
    const ComponentType* type = registry.find(name);
    if (!type)
        node.fail(fmt::format("unknown component '{}'{}", name, suggestion(name, registry.names())));
    loaded.push_back({&object.attach(*type), &node});
}

// Needs `createObjects` to have run, since it uses `root`. Reading a field may load further
// templates. The subtree is placed only after the loop has read the transforms, and `isComplete`
// comes last, so any exception that escapes leaves the tree to the destructor.
void TemplateLoader::readFields() {
    for (const LoadedComponent& entry : loaded) {
        Component& component = *entry.component;
        attempt([&] {
            Engine::readFields(&component, component.componentType().fields(), typeid(component), *entry.source,
                               {&component.sceneObject()});
        });
    }
    root->placeSubtree();
    isComplete = true;
}

// An empty list is looked at again after attaching the type to a throwaway object, which gives the
// type a chance to fill it in. A type that really has no fields goes through this on each call.
const std::vector<Field>& TemplateLoader::fieldsOf(const ComponentType& type) {
    if (type.fields().empty()) {
        SceneObject& sample = SceneObject::make("Sample", nullptr, true);
        sample.attach(type);
        sample.destroy();
    }
    return type.fields();
}

// Walks the tree parent first and adds each path once, in the order first met. Unknown components
// and ones that are not maps are skipped rather than reported, and only scalar values of fields
// with exactly the type `field` count.
void TemplateLoader::collectAssetPaths(const ContentNode& object, const std::type_info& field,
                                       std::vector<std::string>& paths) {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    for (const ContentNode& component : object["components"].entries()) {
        const ComponentType* type = registry.find(before(component.key(), '#'));
        if (!type || !component.isMap())
            continue;
        for (const Field& member : fieldsOf(*type)) {
            const ContentNode* value = member.type->id == field ? component.find(member.name) : nullptr;
            if (value && value->isScalar() && std::find(paths.begin(), paths.end(), value->asString()) == paths.end())
                paths.push_back(value->asString());
        }
    }
    for (const ContentNode& child : object["children"].items())
        collectAssetPaths(child, field, paths);
}

std::vector<std::string> TemplateLoader::assetPaths(const ContentNode& document, const std::type_info& field) {
    std::vector<std::string> paths;
    collectAssetPaths(document, field, paths);
    return paths;
}

// Only a `ContentError` can be handed to `onError`; other exceptions pass through. Without a
// handler, the bare `throw` passes on the original error unchanged.
void TemplateLoader::attempt(const std::function<void()>& work) const {
    try {
        work();
    } catch (const ContentError& error) {
        if (!onError)
            throw;
        onError(error);
    }
}

} // namespace Engine
