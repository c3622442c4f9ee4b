#pragma once

#include "engine/content/content_node.h"
#include "engine/scene/handle.h"

#include <functional>
#include <vector>

namespace Engine {

class Component;
class ContentError;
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

private:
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
