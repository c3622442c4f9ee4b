/*
 * Fills and shows the panel with one hero's portrait, name, voice greeting and story, and pays the
 * story's reward. Both ways in build a pager and pass it to open; the arrows go through turn, and
 * both end in setCharacter, which fills the panel from the pager's current hero. The gallery
 * decides which of the three states that hero gets, and claimReward moves the panel from inactive
 * to active once the gallery has accepted the claim. The name and text registrations are members,
 * so filling in another hero's name or text replaces the earlier binding.
 */
#include "game/screens/heroes/character_story_ui.h"

#include "core/futures/validation.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/voice_button.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

CharacterGalleryController& gallery() {
    return CharacterGalleryController::instance();
}

} // namespace

CharacterStoryUI::CharacterStoryUI() : voiceButton(add<CharacterVoiceButtonElement>("voiceButton")) {
    contentButton.setLeftClick([this] {
        // The choice made here lasts while the player pages through heroes, but onPanelShown sets
        // the button back to active at the next opening.
        contentButton.setCurrentState(contentButton.currentState() == ActiveInactiveState::active
                                          ? ActiveInactiveState::inactive
                                          : ActiveInactiveState::active);
    });
    leftButton.setLeftClick([this] { turn(CharacterPager::Direction::Previous); });
    rightButton.setLeftClick([this] { turn(CharacterPager::Direction::Next); });
}

CharacterStoryUI::~CharacterStoryUI() = default;

void CharacterStoryUI::inquire(const std::string& characterId) {
    open(CharacterPager(characterId));
}

void CharacterStoryUI::inquire(const std::vector<std::string>& characterList, int index,
                               const std::string& characterId) {
    // Only an empty list together with a negative index falls back to the single-hero pager. A
    // negative index with a filled list goes on with the list, for a hero who is not in it.
    if (characterList.empty() && index < 0)
        return inquire(characterId);
    open(CharacterPager("CharacterStoryUI", characterList, index, characterId));
}

void CharacterStoryUI::open(CharacterPager heroes) {
    pager = std::move(heroes);
    // The hero is filled in before the panel is shown, so it does not come up with the contents of
    // its last opening.
    setCharacter(pager.current());
    setArrows();
    showPanel();
}

void CharacterStoryUI::turn(CharacterPager::Direction direction) {
    pager.turn(direction);
    setCharacter(pager.current());
    setArrows();
    // The scroll position was left by the text of the hero before, so the new story has to be
    // brought back to its start.
    scrollRect.scrollToTop();
}

void CharacterStoryUI::setArrows() {
    leftButton.setEnabled(pager.canTurn());
    rightButton.setEnabled(pager.canTurn());
}

void CharacterStoryUI::setCharacter(const std::string& characterId) {
    const CharacterInfo& info = CharacterInfo::manager().at(characterId);
    auto picture = std::make_shared<SpriteElement>();
    picture->setSpriteName(info.portraitPath);
    portrait.set(info.portraitTemplatePath, std::move(picture));
    nameReg = localizeProperty(*this, displayNameLabel, info.texts->displayName);
    voiceButton.setCharacterGreetings(info);

    if (!gallery().isCharacterUnlocked(characterId)) {
        // Leaves before the text and the reward tiles are set, so both still hold what an earlier
        // hero put there; the locked state must not show them.
        state.setCurrentState(ActiveInactiveLockState::locked);
        return;
    }
    const CharacterStoryInfo* story = CharacterStoryInfo::manager().tryGetValue(characterId);
    // A missing story entry and an entry without text both end in the same placeholder line.
    textReg = localizeProperty(*this, textLabel,
                               story && story->story.hasValue() ? story->story
                                                                : LocalizationKey("CharacterStoryUI_Story_None"));
    if (gallery().isStoryClaimed(characterId)) {
        state.setCurrentState(ActiveInactiveLockState::active);
        return;
    }
    state.setCurrentState(ActiveInactiveLockState::inactive);
    std::vector<std::shared_ptr<ButtonElement>> rewards;
    // Without a story entry the list stays empty, and setting it below clears the tiles of the
    // hero before.
    if (story) {
        for (const std::string& reward : story->rewards) {
            auto& tile = rewards.emplace_back(GameElementExtension::createGameElement(GameItemFactory::decode(reward)));
            // A claim covers the whole story: with three rewards there are three tiles, and a tap
            // on any of them claims for the hero, not for that tile. The id is captured by copy
            // because the click comes long after this call has returned.
            tile->setLeftClick([this, characterId] { claimReward(characterId); });
        }
    }
    rewardList.setSequence(std::move(rewards));
}

void CharacterStoryUI::claimReward(const std::string& characterId) {
    const Validation<RewardData> claimed = gallery().claimStory(characterId);
    // After a failed claim the state stays inactive, so the tiles remain and the player can try
    // again.
    if (ErrorHandler::handleError(claimed))
        return;
    RewardNoticeUI::instance().setCanvasState("CharacterStoryUI");
    RewardDispatcher::showNotice(claimed.value());
    state.setCurrentState(ActiveInactiveLockState::active);
}

void CharacterStoryUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    contentButton.setCurrentState(ActiveInactiveState::active);
    scrollRect.scrollToTop();
}

void CharacterStoryUI::hidePanel() {
    AnimatedPopupPanelElement::hidePanel();
    voiceButton.resetGreeting();
}

ZU_SINGLETON_ACCESSORS(CharacterStoryUI)

} // namespace Kelvo::Marchfall::UI
