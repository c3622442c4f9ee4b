#pragma once

#include "engine/content/field_codecs.h"
#include "ui/core/binder.h"

namespace Engine {
class Graphic;
}

namespace ZuRuntime::UI {

/// Whether `state` is among the comma-separated `names`.
bool listsState(std::string_view names, std::string_view state);

/// A field that maps states to values, written `{"On, Hover": gold, Off: grey}`.
template <class T>
class StateTable {
public:
    struct Entry {
        std::string stateName;
        T value{};
    };

    /// The value of the first entry that lists the state, or null.
    const T* find(std::string_view state) const {
        for (const Entry& entry : entries) {
            if (listsState(entry.stateName, state))
                return &entry.value;
        }
        return nullptr;
    }
    T valueOr(std::string_view state, const T& fallback = {}) const {
        const T* value = find(state);
        return value ? *value : fallback;
    }

    void readField(const Engine::ContentNode& node, const Engine::FieldContext& context) {
        entries.clear();
        for (const Engine::ContentNode& entry : node.entries())
            Engine::readValue(entries.emplace_back(Entry{entry.key()}).value, entry, context);
    }
    void redirectHandles(const Engine::CloneMap& clones) {
        for (Entry& entry : entries)
            Engine::codecs::redirect(entry.value, clones);
    }

private:
    std::vector<Entry> entries;
};

/// The base of the binders that pick a look by the text of "state", usually from a `StateTable` field.
class CanvasStatefulBase : public CanvasBinder {
public:
    const std::string& currentState() const { return currentState_; }
    /// Null is not applied.
    void changeState(const PropertyValue& value);
    virtual void doChangeState(const std::string& state) = 0;

protected:
    void monitorProperties() override;

private:
    std::string currentState_;
};

/// Shows exactly those of its children whose name lists the state. Children added after its creation are left alone.
class CanvasStatefulBinder : public CanvasStatefulBase {
public:
    void onCreated() override;
    void doChangeState(const std::string& state) override;

private:
    std::vector<Engine::Handle<Engine::SceneObject>> children;
};

/// How a graphic is painted, apart from its colour.
struct Material {
    bool grey = false;
    bool additive = false;
    Engine::Color flash = Engine::Color::white().withAlpha(0); ///< covers a figure; other graphics have none

    static Material of(Engine::Graphic& graphic);
    void applyTo(Engine::Graphic& graphic) const;
};
BOOST_DESCRIBE_STRUCT(Material, (), (grey, additive, flash))

} // namespace ZuRuntime::UI
