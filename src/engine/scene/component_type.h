#pragma once

#include "engine/scene/component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct MemberList;

/// What the engine knows about one component class: how to make one, which steps of a frame it takes part in, and its
/// fields and actions.
class ComponentType {
public:
    enum Step : unsigned { FixedStep, Frame, LateFrame, StepCount };

    /// What the engine knows of class `T`, made on first use. Asking it makes the readers of the class's fields, so it
    /// is defined in engine/scene/component_class.h, which the sources that add or register components by class
    /// include. It answers a `const ComponentType&`; the deduced type makes a source that lacks that header fail to
    /// compile rather than to link.
    template <class T>
    static const auto& of();

    /// The class's name without its namespaces.
    const std::string& name() const { return name_; }
    bool takesPartIn(Step step) const { return steps >> step & 1; }
    /// Offsets count from the `Component`. Known once a component of the class has been made.
    const std::vector<Field>& fields() const { return fields_; }
    const std::vector<Action>& actions() const { return actions_; }

private:
    friend class Component;
    friend class SceneObject;

    ComponentType(const std::type_info& id, unsigned steps, Component* (*construct)(),
                  void (*describe)(Component&, MemberList&));
    ~ComponentType();
    std::unique_ptr<Component> create() const;
    void* cast(Component& component, const TypeQuery& query) const;

    std::string name_;
    unsigned steps;
    Component* (*construct)();
    void (*describe)(Component&, MemberList&);
    mutable std::vector<Field> fields_;
    mutable std::vector<Action> actions_;
    mutable std::vector<std::int32_t> castOffsets; // by the index of the query
};

/// The component classes that templates can name. Each layer adds its own in `register<Layer>Components`.
class ComponentRegistry {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static ComponentRegistry& instance();
    static bool hasInstance();

    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    /// Under the classes' own names: `registry.add<Button, Toggle, Slider>()`.
    template <class... T>
    void add() {
        (add(ComponentType::of<T>()), ...);
    }
    /// Under another name, as an instance of a class template needs.
    template <class T>
    void addAs(std::string name) {
        add(ComponentType::of<T>(), std::move(name));
    }
    /// Adding a class twice is harmless; giving one name to two classes throws.
    void add(const ComponentType& type, std::string name = {});

    const ComponentType* find(std::string_view name) const;
    std::vector<std::string_view> names() const;

private:
    std::map<std::string, const ComponentType*, std::less<>> types;
};

/// "Button" for Engine::Button.
std::string shortTypeName(const std::type_info& id);

} // namespace Engine
