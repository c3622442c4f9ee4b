#pragma once

#include "engine/content/content_node.h"
#include "engine/scene/handle.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;
class ComponentType;
class ContentError;
struct Field;
class SceneObject;

/// Builds the dormant tree of a compiled template. It takes two steps, objects and then fields, so that references can
/// lead anywhere: forwards, and to a template that refers back to this one.
///
/// An object of the document is a map of `name`, `active`, `layer`, `transform` (its fields), `components` (their
/// fields by class, with any "#tag" after it) and `children`.
class TemplateLoader {
public:
    /// With `onError`, a bad component or field is reported to it and passed over, instead of ending the load.
    explicit TemplateLoader(ContentNode document, std::function<void(const ContentError&)> onError = {});
    /// Destroys the tree unless `readFields` has succeeded.
    ~TemplateLoader();

    SceneObject& createObjects();
    void readFields();

    struct LoadedComponent {
        Component* component;
        const ContentNode* source;
    };
    const std::vector<LoadedComponent>& components() const { return loaded; }

    /// What the components of a template's `document` write in their fields of the C++ type `field`, such as
    /// `std::shared_ptr<const SkeletonData>`: the paths of the assets of that kind that loading it would load, in the
    /// tree's order and once each, so that they can be made ready ahead. Unknown components are passed over.
    static std::vector<std::string> assetPaths(const ContentNode& document, const std::type_info& field);

private:
    /// A class's fields are known once a component of it has been made: a dormant one, which nothing runs, tells them.
    static const std::vector<Field>& fieldsOf(const ComponentType& type);
    static void collectAssetPaths(const ContentNode& object, const std::type_info& field,
                                  std::vector<std::string>& paths);

    void createObject(const ContentNode& node, SceneObject* parent);
    void addComponent(SceneObject& object, const ContentNode& node);
    void attempt(const std::function<void()>& work) const;

    ContentNode document;
    std::function<void(const ContentError&)> onError;
    Handle<SceneObject> root;
    std::vector<LoadedComponent> loaded;
    bool isComplete = false;
};

} // namespace Engine
