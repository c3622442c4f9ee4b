#pragma once

#include "core/lifetime.h"
#include "core/random.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/feedback/combat_text.h"
#include "game/battle/fwd.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class Animation;
class WorldLabel;
} // namespace Engine

namespace Kelvo::Marchfall::Dungeon {

/// One floating text. It lasts as long as the clip that moves it, which drifts away from the attacker.
class CombatTextInstance final : public SimpleRecyclable {
public:
    void show(const CombatText::Request& request, bool followTarget, Random& random);
    /// Answers false once its time is up.
    bool update(float deltaTime);
    const std::string& displayValue() const;
    /// Where its words are drawn now, in the world.
    Engine::Vec2 labelPosition() const;
    /// How far it has been lifted above its place to keep clear of the texts that came after it.
    float lift() const { return lift_; }
    void raise(float height);
    /// Hides it, and ends it at the next frame.
    void expire();
    bool isEnding() const { return timer <= 0; }

    void onCreated() override;

private:
    Engine::Handle<Engine::WorldLabel> text;
    std::vector<std::string> leftClips;
    std::vector<std::string> rightClips;

    Engine::Handle<Engine::Animation> animation;
    TargetHandle followed;
    float timer = 0;
    float lift_ = 0;

    ENGINE_FIELDS(SimpleRecyclable, text, leftClips, rightClips)
};

/// The look of the texts of one style.
struct CombatTextConfig {
    CombatText::Style style{};
    bool shouldFollowTarget = false;
    Engine::Handle<CombatTextInstance> template_;
};
BOOST_DESCRIBE_STRUCT(CombatTextConfig, (), (style, shouldFollowTarget, template_))

/// All the looks.
struct CombatTextConfigSO {
    /// The look of exactly that style, or else one with only some of its flags: a later one wins over an earlier if it
    /// lacks fewer of them or has a higher number. Null when there is none.
    const CombatTextConfig* tryGetConfig(CombatText::Style style) const;

    std::vector<CombatTextConfig> configs;
};
BOOST_DESCRIBE_STRUCT(CombatTextConfigSO, (), (configs))

/// Shows the floating texts, from a pool for each look.
class CombatTextManager final : public Engine::Component {
public:
    CombatTextManager();
    ~CombatTextManager() override;

    static constexpr const char* ASSET_PATH = "Template/CombatText/CombatTextConfig";

    /// Beside the dungeon manager; null without one.
    static CombatTextManager* instance();

    void preload(PreloadList& futures);
    /// False while the player has switched the texts off, and until the looks are loaded.
    bool isShowing() const { return config && isWanted; }
    void emitCombatText(const CombatText::Request& request);
    const std::vector<Engine::Handle<CombatTextInstance>>& texts() const { return texts_; }
    void clear();

    void onCreated() override;
    void onFrame() override;
    /// Once the texts' clips have moved them.
    void onLateFrame() override;

private:
    /// Lifts each text clear of the newer ones beside it, so that blows landing together, or on units that stand
    /// close, read one above the other with the newest at the bottom. A text pushed too high gives way at once.
    void stack();
    void followChoices(const BattleOptions& options);

    std::shared_ptr<CombatTextConfigSO> config;
    std::map<CombatText::Style, const CombatTextConfig*> looks; // by the style asked for
    TemplatePoolCollection<CombatText::Style> pools;            // by the look's style
    std::vector<Engine::Handle<CombatTextInstance>> texts_;
    bool isWanted = true;
    Random random{0};
    std::unique_ptr<Registration> optionReg; // by pointer, so that this header needs only the token's name
    Lifetime lifetime;
};

} // namespace Kelvo::Marchfall::Dungeon
