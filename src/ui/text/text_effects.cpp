/*
 * Animates the characters of labels and fits labels to their surroundings. The animated effects
 * move a timer on by the frame time and turn it into a longer beginning of the text, a count of
 * visible characters or an alpha for each character. A new text reaches them through onChangeText,
 * which an effect's own setText can set off too. Effects therefore either ignore that echo with a
 * flag or use it to start again. For the stepped effects, looping, reversing and ending are
 * decided in one shared place.
 */
#include "core/numbers/math.h"
#include "core/text/rich_text.h"
#include "core/text/strings.h"
#include "engine/scene/component_class.h"
#include "ui/anim/clips.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"
#include "ui/core/binder.h"
#include "ui/layout/adjust_by_rect.h"
#include "ui/text/zu_text.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Handle;
using Engine::Text;

/// A binder that animates the characters of a label.
class TextEffectBinder : public CanvasBinder, public IZuTextEffect {
protected:
    void onCreated() override {
        findOwn(*this, myText);
        // Several subclasses use myText in onFrame without a check of their own, so a binder with
        // no label must not run.
        if (!myText)
            setEnabled(false);
    }

    float delta() const { return frameDelta(useUnscaledTime); }
    void reportEnd() {
        if (animationEndCallback)
            dispatch(BinderProperty::animationEndCallback);
    }

    Handle<Text> myText;

private:
    bool useUnscaledTime = true;
    bool animationEndCallback = false;

    ENGINE_FIELDS(CanvasBinder, myText, useUnscaledTime, animationEndCallback)
};

/// Reveals a text character by character, or all at once when the speed is not above 0.
class CanvasTypeWriterBinderBase : public TextEffectBinder {
protected:
    virtual void changeText(const std::string& text) = 0;
    virtual void instantFinish(const std::string& text) = 0;
    virtual int length() const = 0;

    // A speed of 40 gives 0.025 s. A result of 0 stands for "at once": the typing loops then use
    // up no time and run to the end of the text in one frame.
    float secondsPerCharacter() const { return charsPerSecond > 0 ? 1.0f / static_cast<float>(charsPerSecond) : 0; }

private:
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        // The pointers name pure virtual methods, so each call reaches the override of the
        // subclass. The duration is watched after the text, because changeDuration measures the
        // text that is there at that moment.
        monitorProperty(BinderProperty::text, &CanvasTypeWriterBinderBase::changeText);
        monitorProperty(BinderProperty::typewriterInstant, &CanvasTypeWriterBinderBase::instantFinish);
        if (canChangeSpeed)
            monitorProperty(BinderProperty::typewriterSpeed, [this](int speed) { charsPerSecond = speed; });
        if (canChangeDuration)
            monitorProperty(BinderProperty::typewriterDuration, &CanvasTypeWriterBinderBase::changeDuration);
    }

    // Turns a duration into a speed, rounded up so that the text is not late: 50 characters in 4 s
    // are 12.5 a second and become 13. A duration of 0 or less gives speed 0, which shows the text
    // at once.
    void changeDuration(float seconds) {
        charsPerSecond = seconds > 0 ? ceilToInt(static_cast<float>(length()) / seconds) : 0;
    }

    int charsPerSecond = 40;
    bool canChangeSpeed = false;
    bool canChangeDuration = false;

    ENGINE_FIELDS(TextEffectBinder, charsPerSecond, canChangeSpeed, canChangeDuration)
};

/// Writes ever longer beginnings of a text without markup, and pauses after each sentence.
class CanvasTypeWriterBinder final : public CanvasTypeWriterBinderBase {
    // Text set from elsewhere starts the typing over. The flag keeps out the beginnings that
    // showTyped writes, each of which would otherwise be taken for a new text.
    void onChangeText(const std::string& text) override {
        if (!performing)
            changeText(text);
    }

    void changeText(const std::string& text) override {
        fullText = text;
        cursor = 0;
        wait = 0;
        // onFrame switches the binder off after the last character, so a new text has to switch it
        // on again.
        setEnabled(true);
        showTyped();
    }

    void instantFinish(const std::string& text) override {
        fullText = text;
        cursor = text.size();
        showTyped();
        reportEnd();
    }

    int length() const override { return fullText ? static_cast<int>(Utf8::length(*fullText)) : 0; }

    void onFrame() override {
        // One frame after the last character the binder switches itself off, and the end is
        // reported on that path, by onDisabled through instantFinish.
        if (!fullText || cursor >= fullText->size())
            return setEnabled(false);
        // Types characters until the wait is above 0, so a slow frame catches up. At 4 characters
        // a second and frames of 0.5 s, the wait goes from -0.5 over -0.25 and 0 to 0.25: three
        // characters, then two in the next frame.
        for (wait -= delta(); cursor < fullText->size() && wait <= 0;) {
            // The length of 5 is given because the literal begins with a null character, which
            // would end it at once if it were measured. Utf8::next also moves the cursor past the
            // whole character, so the cut in showTyped does not split one.
            const bool endsLine =
                std::u32string_view(U"\0\n!.?", 5).find(Utf8::next(*fullText, cursor)) != std::u32string_view::npos;
            // With the default of 4, a full stop at 4 characters a second holds the text for 1 s
            // instead of 0.25 s. Each of three dots in a row pauses anew. An unset delay means no
            // extra pause.
            wait += secondsPerCharacter() * (endsLine ? endOfLineDelay.value_or(1) : 1);
        }
        showTyped();
    }

    // Switching the binder off halfway also completes the text. The check covers a binder that is
    // switched off before it has had any text.
    void onDisabled() override {
        if (fullText)
            instantFinish(std::string(*fullText));
    }

    void showTyped() {
        if (!myText)
            return;
        performing = true;
        myText->setText(std::string_view(*fullText).substr(0, cursor));
        performing = false;
    }

    std::optional<float> endOfLineDelay = 4;

    std::optional<std::string> fullText;
    std::size_t cursor = 0; // in bytes
    float wait = 0;
    bool performing = false;

    ENGINE_FIELDS(CanvasTypeWriterBinderBase, endOfLineDelay)
};

/// Uncovers a text that is already laid out, so tags are not typed and nothing moves.
class CanvasRichTextTypeWriterBinder final : public CanvasTypeWriterBinderBase {
    // Hides the whole new text and starts the timer again; onFrame then uncovers it.
    void onChangeText(const std::string&) override {
        myText->setVisibleCharacters(0);
        timer = 0;
    }

    void changeText(const std::string& text) override { myText->setText(text); }

    void instantFinish(const std::string& text) override {
        myText->setText(text);
        // This must follow setText, whose echo in onChangeText hides the characters. A negative
        // count shows them all and makes onFrame return early.
        myText->setVisibleCharacters(-1);
        reportEnd();
    }

    int length() const override { return myText->characterCount(); }

    void onFrame() override {
        int visible = myText->visibleCharacters();
        if (visible < 0 || visible >= length())
            return;
        const float step = secondsPerCharacter();
        // Time left over stays in the timer for the next frame, so the speed does not depend on
        // the frame rate.
        for (timer += delta(); visible < length() && timer > step; timer -= step)
            ++visible;
        myText->setVisibleCharacters(visible);
    }

    float timer = 0;
};

/// An effect that moves on in steps, after a delay.
class SteppedTextEffect : public TextEffectBinder {
protected:
    explicit SteppedTextEffect(float interval) : interval(interval) {}

    void rewind() {
        // Starting below zero builds the delay into the timer: with a delay of 2 and an interval
        // of 1, the first step comes after 3 s.
        timer = -delay;
        increment = 1;
    }

    /// Whether a step is due in this frame.
    bool takeStep() {
        timer += delta();
        if (timer <= interval)
            return false;
        timer -= interval;
        return true;
    }

    /// Deals with a `position` that has left the range from 0 to `last`.
    void wrap(int& position, int last) {
        if (position >= 0 && position <= last)
            return;
        if (wrapMode == WrapMode::Loop) {
            position = 0;
        } else if (wrapMode == WrapMode::PingPong) {
            // Back into the range and then the other way, so each end is held for two steps: with
            // a last of 3 the positions run 0, 1, 2, 3, 3, 2, 1, 0, 0, 1.
            position = std::max(0, std::min(position, last));
            increment = -increment;
        } else {
            reportEnd();
        }
    }

    float interval;
    float delay = 0;
    WrapMode wrapMode = WrapMode::Default;

    float timer = 0;
    int increment = 1;

    ENGINE_FIELDS(TextEffectBinder, interval, delay, wrapMode)
};

/// Shows the last characters of a label one by one.
class RichTextLoadingDotEffectBinder final : public SteppedTextEffect {
public:
    RichTextLoadingDotEffectBinder() : SteppedTextEffect(1) {}

private:
    // Nothing to restart: onFrame works out the visible count from the current text each time.
    void onChangeText(const std::string&) override {}
    void onEnabled() override {
        rewind();
        shown = 0;
    }
    void onFrame() override {
        if (takeStep()) {
            shown += increment;
            wrap(shown, characterOffset);
        }
        // "Loading..." has 10 characters, so an offset of 3 shows 7 of them at first and all 10
        // when shown is 3. The lower bound matters for short texts, since a negative count would
        // show everything.
        myText->setVisibleCharacters(std::max(myText->characterCount() - characterOffset + shown, 0));
    }

    int characterOffset = 3;
    int shown = 0;

    ENGINE_FIELDS(SteppedTextEffect, characterOffset)
};

/// Moves a window of visible characters over a label.
class RichTextCharacterScrollingMaskEffectBinder final : public SteppedTextEffect {
public:
    RichTextCharacterScrollingMaskEffectBinder() : SteppedTextEffect(0.5f) {}

private:
    // The number of places for the window: 10 characters with paddings of 2 and 1 leave 7, at
    // positions 0 to 6.
    int span() const { return myText->characterCount() - paddingLR.x - paddingLR.y; }

    void onChangeText(const std::string&) override { onEnabled(); }
    void onEnabled() override {
        rewind();
        position = 0;
        draw();
    }

    void onFrame() override {
        // A position equal to the span has run off the end. Outside ClampForever the window then
        // rests, so the end is not reported in every frame.
        if (position < span())
            move();
        else if (wrapMode != WrapMode::ClampForever)
            return;
        wrap(position, span() - 1);
        draw();
    }

    void move() {
        if (fixedDuration <= 0) {
            position += takeStep() ? increment : 0;
        } else if (timer += delta(); timer > 0) {
            // The position follows from the share of the pass gone by: with a duration of 2 s and
            // a span of 8, 0.5 s gives 2. Just over 2 s gives 8, which wrap() deals with, and fmod
            // carries the excess into the next pass.
            const int passed = floorToInt(timer / fixedDuration * static_cast<float>(span()));
            position = increment > 0 ? passed : span() - 1 - passed;
            timer = std::fmod(timer, fixedDuration);
        }
    }

    void draw() {
        // With a left padding of 2, position 3 and two visible characters, indexes 5 and 6 are
        // shown. The rest gets alpha 0, padding included.
        const int first = paddingLR.x + position;
        for (int i = 0; i < myText->characterCount(); ++i)
            myText->setCharacterAlpha(i, i >= first && i < first + visibleCharacter ? 1 : 0);
    }

    float fixedDuration = 0; ///< of one pass; above 0 it replaces `interval`
    int visibleCharacter = 1;
    Engine::Vec2i paddingLR{};

    int position = 0; // counted from the left padding

    ENGINE_FIELDS(SteppedTextEffect, fixedDuration, visibleCharacter, paddingLR)
};

/// Adds a picture to every text that the label gets.
class RichTextAppendSpriteEffect final : public Engine::Component, public IZuTextEffect {
    void onChangeText(const std::string& text) override {
        findOwn(*this, myText);
        // setText below may call this method again. Without the flag, that nested call would add
        // another picture to the text that already has one.
        if (std::exchange(performing, true))
            return;
        const std::string tag = RichTextUtils::sprite(spriteName);
        myText->setText(appendInFront ? tag + text : text + tag);
        performing = false;
    }
    void checkContent(Engine::ContentCheck& check) const override {
        check.require(Engine::ContentCheck::Kind::Sprite, spriteName);
    }

    Handle<Text> myText;
    std::string spriteName;
    bool appendInFront = true;
    bool performing = false;

    ENGINE_FIELDS(Engine::Component, myText, spriteName, appendInFront)
};

/// Lets a clip fade the characters of a label without touching its colour.
class RichTextAlphaExposer final : public Engine::Component {
    // A change of alpha arrives here as a field change and goes to each character's own alpha,
    // which leaves the label's colour alone.
    void onFieldsChanged() override {
        findOwn(*this, myText);
        for (int i = 0; i < myText->characterCount(); ++i)
            myText->setCharacterAlpha(i, alpha);
    }

    Handle<Text> myText;
    float alpha = 1;

    ENGINE_FIELDS(Engine::Component, myText, alpha)
};

/// Keeps the letters of a label in proportion to its rectangle.
class AdjustRichTextFontSizeByRect final : public AdjustByRect {
    void adjust(Axis along) override {
        // A font size of 24 at a reference of 200 becomes 36 at 300. A reference that is not above
        // 0 leaves the size as it is and avoids the division.
        if (Text* text = getComponent<Text>(); text && referenceSize > 0)
            text->setFontSize(referenceFontSize * sizeAlong(along) / referenceSize);
    }

    float referenceSize = 0;
    float referenceFontSize = 0;

    ENGINE_FIELDS(AdjustByRect, referenceSize, referenceFontSize)
};

} // namespace

void registerTextEffects(Engine::ComponentRegistry& registry) {
    registry.add<CanvasTypeWriterBinder, CanvasRichTextTypeWriterBinder>();
    registry.add<RichTextLoadingDotEffectBinder, RichTextCharacterScrollingMaskEffectBinder>();
    registry.add<RichTextAppendSpriteEffect, RichTextAlphaExposer, AdjustRichTextFontSizeByRect>();
}

} // namespace ZuRuntime::UI
