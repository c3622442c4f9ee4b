/*
 * Keeps one line of edited text, its selection and the stretch of it that the label has room for.
 * A change of text goes through `store` and a move of the caret through `moveCaret`, and both call
 * `show`, which picks the visible part afresh. The caret, its anchor and `firstShown` count
 * decoded characters, not bytes of the UTF-8 `text_`, and must be set before `show` reads them.
 * Selection opens an edit and deselection closes it, while the late frame step handles blinking
 * and a changed label width.
 */
#include "engine/ui/input_field.h"

#include "core/events/smart_event.h"
#include "engine/application.h"
#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/text/utf8.h"
#include "engine/time.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float caretWidth = 4;
constexpr float selectionAlpha = 0.3f;
constexpr double blinkSeconds = 1;

} // namespace

const Event<std::string>& InputField::onValueChanged() const {
    return edited.event();
}

const Event<std::string>& InputField::onSubmit() const {
    return submitted.event();
}

const Event<std::string>& InputField::onEndEdit() const {
    return editEnded.event();
}

std::u32string InputField::accepted(std::string_view input) const {
    std::u32string characters = utf8::decode(input);
    // Line breaks and tabs go too, which keeps the text to one line. With `digitsOnly`, "1a-2"
    // becomes "12". The limit is left to the callers, who know how much room there is.
    std::erase_if(characters, [this](char32_t c) { return digitsOnly ? c < '0' || c > '9' : c < ' ' || c == 0x7F; });
    return characters;
}

void InputField::setText(std::string_view value) {
    if (value == text_)
        return;
    std::u32string characters = accepted(value);
    if (characterLimit_ > 0 && std::ssize(characters) > characterLimit_)
        characters.resize(characterLimit_);
    // Set before `store`, since `show` places the caret from these.
    caret = anchor = int(characters.size());
    store(characters);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit;
    if (const std::u32string characters = utf8::decode(text_); limit > 0 && std::ssize(characters) > limit)
        setText(utf8::encode(characters.substr(0, limit)));
}

void InputField::replaceSelection(std::string_view input) {
    // The braces make `minmax` return copies. With references, the assignment to `caret` and
    // `anchor` below would change `from` before the insertion uses it.
    const auto [from, to] = std::minmax({caret, anchor});
    std::u32string characters = utf8::decode(text_).erase(from, to - from);
    std::u32string added = accepted(input);
    // What is left after the erasure counts against the limit: with a limit of 10 and 8 characters
    // left, a paste of 5 adds its first 2. The clamp to 0 covers a text that is already over the
    // limit.
    if (characterLimit_ > 0)
        added = added.substr(0, std::max(characterLimit_ - int(characters.size()), 0));
    caret = anchor = from + int(added.size());
    store(characters.insert(from, added));
}

// The text is stored and shown before the event fires, so a handler finds the field up to date and
// may set the text again. Storing an equal text refreshes the view but fires nothing.
void InputField::store(const std::u32string& characters) {
    const std::string value = utf8::encode(characters);
    const bool changed = std::exchange(text_, value) != value;
    show();
    if (changed)
        edited.fire(value);
}

// Clamps to the text, so callers may pass -1 or the largest int. Without `extend` the anchor
// follows and the selection is gone.
void InputField::moveCaret(int position, bool extend) {
    caret = std::clamp(position, 0, int(utf8::decode(text_).size()));
    if (!extend)
        anchor = caret;
    show();
}

bool InputField::onKeyboard(const HostEvent& event) {
    if (!editing)
        return false;
    if (event.kind == HostEvent::Kind::Text)
        replaceSelection(event.text);
    else if (event.control)
        onShortcut(event.key);
    else
        onKey(event.key, event.shift);
    // While editing, even a key that does nothing here counts as handled.
    return true;
}

void InputField::onShortcut(Key key) {
    Host& host = Application::instance().host();
    if (key == Key::A) {
        anchor = 0;
        moveCaret(std::numeric_limits<int>::max(), true);
    } else if (key == Key::V) {
        // Pasted text takes the same path as typed text, and so is filtered and cut to the limit.
        replaceSelection(host.clipboardText());
    } else if ((key == Key::C || key == Key::X) && caret != anchor) {
        host.setClipboardText(
            utf8::encode(utf8::decode(text_).substr(std::min(caret, anchor), std::abs(caret - anchor))));
        if (key == Key::X)
            replaceSelection({});
    }
}

void InputField::onKey(Key key, bool extend) {
    // Without Shift, an arrow key first closes a selection at its own side: with 2 to 5 selected,
    // Left goes to 2 and Right to 5, not one further.
    const bool collapses = caret != anchor && !extend;
    switch (key) {
    case Key::Left: return moveCaret(collapses ? std::min(caret, anchor) : caret - 1, extend);
    case Key::Right: return moveCaret(collapses ? std::max(caret, anchor) : caret + 1, extend);
    case Key::Home: return moveCaret(0, extend);
    case Key::End: return moveCaret(std::numeric_limits<int>::max(), extend);
    case Key::Backspace:
    case Key::Delete:
        // With nothing selected, the neighbouring character is selected and then removed as any
        // selection is. At either end of the text the clamp leaves the selection empty, and
        // nothing is removed.
        if (caret == anchor)
            moveCaret(key == Key::Delete ? caret + 1 : caret - 1, true);
        return replaceSelection({});
    // The copy keeps its value if a handler changes `text_` meanwhile.
    case Key::Enter: submitted.fire(std::string(text_)); return deselect();
    case Key::Escape:
        Input::instance().takeBackKey();
        // Comes before `deselect`, so that the old text is back by the time the edit ends.
        setText(textBeforeEdit);
        return deselect();
    default: return;
    }
}

int InputField::characterAt(Vec2 screenPoint) const {
    if (!label)
        return caret;
    const float x = label->transform().inverseTransformPoint(screenPoint).x;
    const TextLayout& layout = label->layout();
    int character = 0;
    // Passes each character whose middle lies left of the point, which gives the nearest gap. With
    // gaps at 0, 10 and 20, an x of 12 is past the middle at 5 but not the one at 15, so the
    // answer is 1. The label holds only the visible part, hence `firstShown` is added.
    while (character < layout.characterCount() &&
           (layout.caretPosition(character).x + layout.caretPosition(character + 1).x) / 2 < x)
        ++character;
    return firstShown + character;
}

void InputField::onPointerDown(PointerEvent& event) {
    Selectable::onPointerDown(event);
    if (editing)
        moveCaret(characterAt(event.position), false);
}

void InputField::onDrag(PointerEvent& event) {
    // The anchor stays where the press put it, so dragging selects from there.
    if (editing)
        moveCaret(characterAt(event.position), true);
}

void InputField::onSelect() {
    // A second selection during an edit must not overwrite `textBeforeEdit`, which Escape
    // restores.
    if (!isInteractable() || std::exchange(editing, true))
        return;
    textBeforeEdit = text_;
    Application::instance().host().setTextInputActive(true);
    moveCaret(std::numeric_limits<int>::max(), false);
}

void InputField::onDeselect() {
    if (!editing)
        return;
    // Editing has ended before the handlers run, so they see `isEditing` as false.
    stopEditing();
    editEnded.fire(std::string(text_));
}

void InputField::stopEditing() {
    editing = false;
    Application::instance().host().setTextInputActive(false);
    show();
}

void InputField::onEnabled() {
    Selectable::onEnabled();
    if (!label)
        label = getComponentInChildren<Text>();
    if (label) {
        // Markup that the player types has to appear as typed, and on one line, or the label's
        // characters would not match the caret's positions.
        label->setRichText(false);
        label->setWrap(false);
    }
    show();
}

void InputField::onDisabled() {
    // Ends the edit without firing `editEnded`; a later `onDeselect` then finds nothing to end.
    if (editing)
        stopEditing();
    Selectable::onDisabled();
}

void InputField::onLateFrame() {
    if (editing && !isInteractable())
        deselect();
    if (label && label->rectTransform().size().x != shownWidth)
        show();
    if (caretImage) {
        // On for the first half of each period since the caret last moved: visible after 0.3 s,
        // hidden after 0.7 s. A selection does not blink.
        const bool blinksOn = std::fmod(Time::unscaledTime() - caretMoveTime, blinkSeconds) < blinkSeconds / 2;
        caretImage->setEnabled(editing && (blinksOn || caret != anchor));
    }
}

/// Shows as much of the text round the caret as there is room for.
void InputField::show() {
    if (placeholder)
        placeholder->setActive(text_.empty());
    if (!label)
        return;
    shownWidth = label->rectTransform().size().x;
    // Measures the entire text, since the label's own layout covers only the part shown last. A
    // label without width counts as having room for everything.
    TextLayout whole;
    whole.setText(text_, label->font(), false);
    whole.arrange({}, {.size = label->fontSize(), .align = Alignment::Left});
    const auto fits = [&](int from, int to) {
        return shownWidth <= 0 || whole.caretPosition(to).x - whole.caretPosition(from).x <= shownWidth;
    };

    const int count = whole.characterCount();
    const int focus = editing ? caret : 0;
    // Scrolls back to a caret left of the view, then forward until the caret fits, then back again
    // if the rest of the text leaves room. With characters 10 wide, a width of 50 and the caret at
    // the end of 8, `firstShown` goes from 0 to 3. Outside an edit the text shows from its start.
    firstShown = std::min(firstShown, focus);
    while (!fits(firstShown, focus))
        ++firstShown;
    while (firstShown > 0 && fits(firstShown - 1, count))
        --firstShown;
    int end = focus;
    while (end < count && fits(firstShown, end + 1))
        ++end;
    label->setText(utf8::encode(whole.characters().substr(firstShown, end - firstShown)));
    if (editing)
        showCaret();
}

// Needs a label whose text `show` has just set, since positions are taken relative to
// `firstShown`. One image serves as both caret and selection: a bar of the least width, or a
// translucent block between the two ends.
void InputField::showCaret() {
    if (!caretImage) {
        caretImage = &SceneObject::create("Caret", &label->sceneObject()).addComponent<Image>();
        caretImage->raycastTarget = false;
    }
    const TextLayout& layout = label->layout();
    const Vec2 from = layout.caretPosition(std::min(caret, anchor) - firstShown);
    const Vec2 to = layout.caretPosition(std::max(caret, anchor) - firstShown);
    RectTransform& rect = caretImage->rectTransform();
    rect.setSize({std::max(to.x - from.x, caretWidth), layout.size() * 1.1f});
    // The middle between both ends, raised by half the height of a capital.
    rect.setLocalPosition((from + to + Vec2(0, layout.capHeight() * layout.size())) / 2.0f);
    caretImage->setColor(label->color().withAlpha(caret == anchor ? 1 : selectionAlpha));
    caretMoveTime = Time::unscaledTime();
}

} // namespace Engine
