#pragma once

#include "devtools/debug_gui.h"
#include "engine/scene/component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelvo::Marchfall {

/// One entry of the debug menu's grid.
struct UIDebugButton {
    std::string functionName;
    std::function<void()> cb;                     ///< may be empty
    std::function<DebugGuiStyle()> customStyleFn; ///< may be empty: the menu's own style then
};

/// The developer menu over the game, in builds that are not for production: a small "D" button in the bottom right
/// corner, or holding the D key, shows a grid of buttons that grant resources and consumables, count every stage as
/// cleared and copy the save to the clipboard. Its other operations serve developer tooling.
class DebugController final : public Engine::Component {
public:
    static constexpr float baseScreenWidth = 800;
    static constexpr float baseScreenHeight = 450;
    static constexpr int buttonFontSize = 8;
    static constexpr float padding = 10;
    /// The text that "Copy Data" leaves when there is no save.
    static constexpr const char* missingSaveText = "Save File does not exists";

    /// Sizes in pixels, from the screen's size.
    static float buttonWidth(Engine::Vec2 screen);
    static float buttonHeight(Engine::Vec2 screen);
    static float debugButtonWidth(Engine::Vec2 screen);
    static int getScaledFontSize(Engine::Vec2 screen, int baseFontSize);
    /// Where the grid puts button `index`, in pixels from the top left.
    static Engine::Rect gridRect(Engine::Vec2 screen, int index);
    static Engine::Rect cornerRect(Engine::Vec2 screen);

    const std::vector<UIDebugButton>& topMidButtons() const { return topMidButtons_; }
    bool debugMode() const { return debugMode_; }
    void setDebugMode(bool value) { debugMode_ = value; }

    void grantAllConsumables();
    void grantAllResources();
    void unlockAllStages();
    void copyData();
    void showAdvertisementStatus();
    void grantRewards(const std::vector<std::string>& rewardList, bool displayNotice);
    /// One item string a line; empty lines are kept.
    void grantRewards(const std::string& rewardStrings);
    void grantReward(const std::string& reward, bool displayNotice);
    void grantAllCharacters();
    void grantAllPets();
    /// Makes the next login a new day, and restarts.
    void resetDay();
    void restartGame();
    void dailyCuisine();
    void viewCalendars();

    void onStarted() override;
    void onFrame() override;
    void onLateFrame() override;
    void onDestroyed() override;

    std::string characterId = "tower8";
    std::string rewards = "currency(hardCurrency,10000)";

private:
    void drawGui();

    std::vector<UIDebugButton> topMidButtons_;
    DebugGuiStyle guiStyle;
    std::unique_ptr<DebugGui> gui;
    bool debugMode_ = false;
    bool wasKeyHeld = false;

    ENGINE_FIELDS(Engine::Component, characterId, rewards)
};

} // namespace Kelvo::Marchfall
