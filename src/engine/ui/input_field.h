#pragma once

#include "engine/host.h"
#include "engine/ui/widgets.h"

#include <string>

namespace Engine {

class Image;
class Text;

/// One line that the player edits while it is selected. Enter submits; Escape puts back what was there.
class InputField : public Selectable, public IKeyboardHandler, public IDragHandler {
public:
    const Event<std::string>& onValueChanged() const;
    /// Enter was pressed; `onEndEdit` follows.
    const Event<std::string>& onSubmit() const;
    const Event<std::string>& onEndEdit() const;

    const std::string& text() const { return text_; }
    /// Drops control characters and whatever passes the limit.
    void setText(std::string_view value);
    /// In characters; none when 0.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    bool isEditing() const { return editing; }

    bool onKeyboard(const HostEvent& event) override;
    void onPointerDown(PointerEvent& event) override;
    void onDrag(PointerEvent& event) override;
    void onSelect() override;
    void onDeselect() override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

private:
    void onShortcut(Key key);
    void onKey(Key key, bool extend);
    std::u32string accepted(std::string_view input) const;
    void replaceSelection(std::string_view input);
    void store(const std::u32string& characters);
    void moveCaret(int position, bool extend);
    int characterAt(Vec2 screenPoint) const;
    void stopEditing();
    void show();
    void showCaret();

    std::string text_;
    Handle<Text> label;
    Handle<SceneObject> placeholder;
    int characterLimit_ = 0;
    bool digitsOnly = false;

    bool editing = false;
    std::string textBeforeEdit;
    int caret = 0;
    int anchor = 0; // the other end of the selection
    int firstShown = 0;
    float shownWidth = 0;
    double caretMoveTime = 0;
    Handle<Image> caretImage;
    EventSlot<std::string> edited;
    EventSlot<std::string> submitted;
    EventSlot<std::string> editEnded;

    ENGINE_FIELDS(Selectable, text_, label, placeholder, characterLimit_, digitsOnly)
};

} // namespace Engine
