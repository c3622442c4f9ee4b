#pragma once

#include "game/info/namespaces.h"
#include "ui/lists/list_binder.h"

#include <map>

namespace Kelvo::Marchfall::UI {

/// Shows the cards of a summon and plays their clips one card after another: a pass over all cards when they arrive,
/// then whatever pass the list element asks for. It tells each card when its clip starts and ends, and the list when a
/// whole pass is over. While paused, no further card starts, but the ends of those playing are still reported.
class GachaResultUIAnimationListBinder final : public CanvasListBinder {
public:
    struct AnimationSetting {
        std::string key;
        std::string clip;         ///< of the card's `Animation`
        float animationDelay = 0; ///< seconds between two cards starting
        float callbackDelay = 0;  ///< seconds from the last card's start to the end of the pass
    };

    void playSubUIAnimationFromTo(int fromIndex, int toIndex, const std::string& key);
    void setPause(bool isPause) { isPaused = isPause; }
    /// Plays one card's clip, if the card has an animation.
    void playSubUIAnimation(ZuScope& scope, const std::string& key);

    void onCreated() override;
    void onFrame() override;

    std::vector<AnimationSetting> settings;
    std::string resetAnimationKey;
    std::string showAnimationKey;

protected:
    void monitorProperties() override;
    void _initializeSeq() override;
    ZuScope& createSubUI(int index, const ListItem& content) override;
    ZuScope& getSubUI(int index) override;

private:
    void startPass(const std::string& key) { playSubUIAnimationFromTo(0, itemCount() - 1, key); }
    void watchEnds();
    void stepPass();
    void startCard();

    float timer = 0;
    float callbackTimer = 0;
    int index = 0;
    int toIndex = -1;
    std::string lastAnimationKey;
    bool isPaused = false;
    std::map<std::string, AnimationSetting> settingsDict;
    std::vector<Engine::Handle<ZuScope>> animationItems;

    ENGINE_FIELDS(CanvasListBinder, settings, resetAnimationKey, showAnimationKey)
};
BOOST_DESCRIBE_STRUCT(GachaResultUIAnimationListBinder::AnimationSetting, (),
                      (key, clip, animationDelay, callbackDelay))

} // namespace Kelvo::Marchfall::UI
