#pragma once

#include "engine/ui/widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace Engine {

class Text;

/// Shows the chosen option, and opens a list of all of them over everything else. The list is an inactive child that
/// holds one toggle with a label, which is copied for each option.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    Dropdown();
    ~Dropdown() override;

    const Event<int>& onValueChanged() const;

    const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> value);
    void addOptions(const std::vector<std::string>& more);
    int value() const { return value_; }
    /// Clamped to the options.
    void setValue(int index);

    bool isOpen() const { return bool(openList); }
    void open();
    void close();

    void onPointerClick(PointerEvent& event) override;
    void onSubmit() override { open(); }
    void onCancel() override;
    void onEnabled() override {
        Selectable::onEnabled();
        showCaption();
    }
    void onDisabled() override;

private:
    void addRows(Toggle& sample);
    void addBlocker();
    void showCaption();

    std::vector<std::string> options_;
    int value_ = 0;
    Handle<Text> caption;
    Handle<SceneObject> list;

    Handle<SceneObject> openList;
    Handle<SceneObject> blocker;
    std::unique_ptr<RegistrationGroup> openWatches; // by pointer, so that this header needs only the group's name
    EventSlot<int> chosen;

    ENGINE_FIELDS(Selectable, options_, value_, caption, list)
};

} // namespace Engine
