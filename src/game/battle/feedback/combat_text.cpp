/*
 * Turns the results of effects into floating numbers and words, and keeps the ones on screen
 * apart. A log goes through emit() and emitLog(), which choose style flags and a string, to the
 * manager, which finds the look for that style and takes an instance from the look's pool.
 * onFrame() ages the shown texts and recycles the ended ones, then onLateFrame() stacks what is
 * left. New texts join texts_ at its end, so the list is in order of age, and the stacking relies
 * on that. Nothing shows until preload() has brought the looks in.
 */
#include "game/battle/feedback/combat_text.h"

#include "core/events/registration.h"
#include "core/numbers/number_display.h"
#include "core/text/localization_key.h"
#include "engine/scene/component_class.h"
#include "engine/ui/animation.h"
#include "engine/world/world_label.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/feedback/combat_text_manager.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "runtime/asset/asset_manager_impl.h"
#include "runtime/time/game_clock.h"

#include <bit>

namespace Kelvo::Marchfall::Dungeon {

using CombatEffectSystem::CombatResultLog;
using CombatEffectSystem::ResultType;
using CombatText::Style;

namespace {

// The room that one line of combat text takes, in world units: its height, and its width per letter.
constexpr float lineHeight = 2.6f;
constexpr float letterWidth = 1.5f;
// The highest that a text is lifted above its place; a text that would go higher ends.
constexpr float highestLift = 3 * lineHeight;
// Texts that touch within this are apart: it keeps rounding from lifting a text again and again.
constexpr float overlapTolerance = 0.01f;

// An empty text counts as one letter, so it still takes room: "128" is 4.5 units wide, an empty
// text 1.5.
float widthOf(const CombatTextInstance& text) {
    return letterWidth * static_cast<float>(std::max<std::size_t>(text.displayValue().size(), 1));
}

// The flags add up: a critical hit on a barrier, dealt by a burn, gives Damage, Burn, Critical and
// Barrier together. tryGetConfig() later settles for a look with fewer flags if none has the whole
// mixture.
Style damageStyle(const CombatResultLog& log) {
    constexpr std::pair<ResultType, Style> marks[] = {{ResultType::HitBarrier, Style::Barrier},
                                                      {ResultType::IsCriticalDamage, Style::Critical},
                                                      {ResultType::IsVulnerableHit, Style::Weakness},
                                                      {ResultType::IsDamageReduction, Style::Reduction}};
    Style style = Style::Damage | CombatText::getStyle(log.appliedEffectType);
    for (const auto& [result, mark] : marks) {
        if (hasFlag(log.type, result))
            style |= mark;
    }
    return style;
}

// The branches are tried in order and at most one is taken; a log with none of these flags shows
// nothing. The log must have a target, while the sender is just passed on.
void emitLog(CombatTextManager& manager, const CombatResultLog& log) {
    const auto show = [&](Style style, std::string text) {
        manager.emitCombatText({style, std::move(text), log.sender(), log.target});
    };
    UnitController* unit = log.target->asUnit();
    const Style side = unit && unit->as<CharacterController>() ? Style::Self : Style::Target;

    // A block that still let damage through has a value above zero, so it goes on to the Hit
    // branch and shows its number there.
    if (hasFlag(log.type, ResultType::IsBlocked) && log.bigValue.isZero()) {
        show(side | Style::Guard, LocalizationKey("CombatText_Guard").localized());
    } else if (hasFlag(log.type, ResultType::Hit)) {
        // The word goes out before the number, which makes it the older of the two, so stack()
        // lifts it above the number where they overlap. It has no side flag, so a look that asks
        // for Self or Target cannot fit it.
        if (hasFlag(log.type, ResultType::HitHealthShield))
            show(Style::Armour, LocalizationKey("CombatText_Reduction").localized());
        show(side | damageStyle(log), toDisplayString(log.bigValue));
    } else if (hasFlag(log.type, ResultType::Miss)) {
        show(side | Style::Miss, LocalizationKey("CombatText_Miss").localized());
    } else if (hasFlag(log.type, ResultType::Heal)) {
        show(side | Style::Heal, toDisplayString(log.bigValue));
    }
}

} // namespace

void CombatText::emit(std::span<const CombatResultLog> resultLogs) {
    CombatTextManager* manager = CombatTextManager::instance();
    // Asked before the loop, so that no number is formatted and no word looked up for texts that
    // would be dropped.
    if (!manager || !manager->isShowing())
        return;
    for (const CombatResultLog& log : resultLogs)
        emitLog(*manager, log);
}

Style CombatText::getStyle(StatusEffect::Type statusType) {
    switch (statusType) {
    case StatusEffect::Type::Poison: return Style::Poison;
    case StatusEffect::Type::Bleed: return Style::Bleeding;
    case StatusEffect::Type::Burn: return Style::Burn;
    case StatusEffect::Type::Frostbite: return Style::Frostbite;
    default: return Style::Damage;
    }
}

// Instances come from a pool, so what an earlier showing left behind is set anew here: the lift,
// the place, the words, and the visibility that expire() takes away. The request must have a
// target; the sender may be null.
void CombatTextInstance::show(const CombatText::Request& request, bool followTarget, Random& random) {
    const Engine::Vec2 position = request.target->targetingPosition();
    followed = followTarget ? request.target : nullptr;
    lift_ = 0;
    transform().setPosition(position);
    if (text) {
        text->setText(request.displayValue);
        text->setVisible(true);
    }

    // A target at x 3 hit from x 8 gets a left clip; at equal x it gets a right one. Without a
    // sender there is no side to drift away from, so chance decides.
    const bool isLeft = request.sender ? position.x < request.sender->targetingPosition().x : random.chance(0.5f);
    const std::vector<std::string>& clips = isLeft ? leftClips : rightClips;
    // Stays 0 when there is no clip to play, so the text counts as ending at once and the next
    // update() answers false.
    timer = 0;
    if (clips.empty() || !animation)
        return;
    const std::string& clipName = clips[static_cast<std::size_t>(random.next(static_cast<int>(clips.size())))];
    if (const Engine::AnimationClip* clip = animation->findClip(clipName)) {
        timer = clip->length();
        animation->speed = DungeonManager::context().clock().timeScale();
        animation->play(clipName);
    }
}

bool CombatTextInstance::update(float deltaTime) {
    // The position is set from scratch, so the lift must be added again or the text would drop
    // back onto the newer ones. Once the target is gone, the text stays where it was last put.
    if (const ITarget* target = followed.getValid())
        transform().setPosition(target->targetingPosition() + Engine::Vec2{0, lift_});
    timer -= deltaTime;
    return timer > 0;
}

const std::string& CombatTextInstance::displayValue() const {
    return text->text();
}

Engine::Vec2 CombatTextInstance::labelPosition() const {
    return text ? text->transform().position() : transform().position();
}

// Recycling is left to onFrame(), because stack() is walking texts_ when it calls this. The zero
// timer already makes the rest of that walk pass over the text.
void CombatTextInstance::expire() {
    timer = 0;
    if (text)
        text->setVisible(false);
}

// Moves the object now, so that stack() can measure again in the same pass, and adds to lift_ so
// that update() can restore the height in later frames.
void CombatTextInstance::raise(float height) {
    lift_ += height;
    transform().setPosition(transform().position() + Engine::Vec2{0, height});
}

void CombatTextInstance::onCreated() {
    animation = getComponent<Engine::Animation>();
    if (!text)
        text = getComponentInChildren<Engine::WorldLabel>();
}

// The order of the list matters. For Target, Damage and Critical (2 + 32 + 2048), a look of Target
// and Damage (34) lacks one flag; a later look of Critical alone (2048) lacks two but still
// replaces it, since 2048 is the higher number.
const CombatTextConfig* CombatTextConfigSO::tryGetConfig(Style style) const {
    const CombatTextConfig* best = nullptr;
    int bestDifference = 0;
    for (const CombatTextConfig& candidate : configs) {
        if (candidate.style == style)
            return &candidate;
        // A look with a flag that was not asked for would tell of something that did not happen.
        if ((candidate.style & style) != candidate.style)
            continue;
        const int difference = std::popcount(static_cast<unsigned>(style & ~candidate.style));
        if (!best || difference < bestDifference || best->style < candidate.style) {
            best = &candidate;
            bestDifference = difference;
        }
    }
    return best;
}

CombatTextManager::CombatTextManager() : optionReg(std::make_unique<Registration>()) {}

// Defined here, where Registration is a complete type, as the unique_ptr needs for deleting it.
CombatTextManager::~CombatTextManager() = default;

CombatTextManager* CombatTextManager::instance() {
    DungeonManager* manager = DungeonManager::instance();
    return manager ? &manager->sceneObject().getOrAddComponent<CombatTextManager>() : nullptr;
}

void CombatTextManager::preload(PreloadList& futures) {
    followChoices(DungeonManager::context().options()); // a context given since the last stage
    // The looks are loaded once and kept. After a failed load config is still null, so no text
    // shows and the next preload() tries again.
    if (config)
        return;
    futures.push_back(
        AssetManager::instance()
            .loadAssetAsync<CombatTextConfigSO>(ASSET_PATH, AssetLoadOption::TrackAssetExist)
            .onSuccess(lifetime.guard([this](const std::shared_ptr<CombatTextConfigSO>& loaded) { config = loaded; }))
            .asAny());
}

void CombatTextManager::emitCombatText(const CombatText::Request& request) {
    if (!isShowing())
        return;
    // A null answer is remembered too, so a style without a look is searched for once. The
    // pointers lead into the config's list, which must not change while they are kept.
    const auto [entry, isNew] = looks.try_emplace(request.style);
    if (isNew)
        entry->second = config->tryGetConfig(request.style);
    const CombatTextConfig* look = entry->second;
    if (!look || !look->template_)
        return;

    // Styles that fall back to the same look share its pool, because the key is the look's style
    // and not the requested one.
    auto& text = pools.initialize(look->style, *look->template_, 0, false).getTemplateInstance<CombatTextInstance>();
    texts_.push_back(&text);
    text.show(request, look->shouldFollowTarget, random);
}

void CombatTextManager::clear() {
    // The list is emptied before the first text is recycled, so nothing that recycling sets off
    // can disturb the loop.
    for (const auto& text : std::exchange(texts_, {})) {
        if (text)
            text->recycle();
    }
}

void CombatTextManager::onCreated() {
    followChoices(DungeonManager::context().options());
}

void CombatTextManager::followChoices(const BattleOptions& options) {
    const auto readOption = [this, options = &options] {
        isWanted = options->showCombatText();
        if (!isWanted)
            clear();
    };
    *optionReg = options.onChanged().subscribe(readOption);
    // The subscription tells of changes alone, so the present choice is read by hand. Switching
    // the texts off also removes those on screen.
    readOption();
}

void CombatTextManager::onFrame() {
    const float deltaTime = DungeonManager::context().clock().deltaTime();
    std::erase_if(texts_, [deltaTime](const Engine::Handle<CombatTextInstance>& text) {
        if (text && text->update(deltaTime))
            return false;
        if (text)
            text->recycle();
        return true;
    });
}

void CombatTextManager::onLateFrame() {
    stack();
}

void CombatTextManager::stack() {
    // Newest first: each text is placed against those after it, which are already in place. A lift can meet another
    // newer text higher up, so it is measured again until the text is clear.
    for (auto older = texts_.rbegin(); older != texts_.rend(); ++older) {
        CombatTextInstance& text = **older;
        // A text that is ending needs no place. The others are only ever raised: when a newer text
        // ends, those above it keep their height.
        for (bool isClear = text.isEnding(); !isClear;) {
            const Engine::Vec2 at = text.labelPosition();
            float needed = 0;
            for (auto newer = texts_.rbegin(); newer != older; ++newer) {
                const CombatTextInstance& other = **newer;
                const Engine::Vec2 otherAt = other.labelPosition();
                // Two texts meet when their middles are closer than half their widths together:
                // "128" and "7" (4.5 and 1.5 units) within 3. The height test makes any lift
                // greater than the tolerance, so the loop ends. Three texts at height 5 come to
                // rest at 5, 7.6 and 10.2, newest first.
                if (!other.isEnding() && std::abs(otherAt.x - at.x) < (widthOf(text) + widthOf(other)) / 2 &&
                    std::abs(otherAt.y - at.y) < lineHeight - overlapTolerance)
                    needed = std::max(needed, otherAt.y + lineHeight - at.y);
            }
            isClear = needed <= 0;
            if (isClear)
                break;
            if (text.lift() + needed > highestLift) {
                text.expire();
                break;
            }
            text.raise(needed);
        }
    }
}

} // namespace Kelvo::Marchfall::Dungeon
