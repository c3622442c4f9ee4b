/*
 * Fills hero portraits and cells from two sources: the hero's table row gives portrait, name,
 * rarity and kind, and the owned item gives level, stars and squad size. Both also feed one
 * integer sort key, where the table part is assigned first and the levels are then or-ed in. A
 * refresh for the same hero leaves the portrait and name alone, while another hero goes through
 * the full set.
 */
#include "game/screens/widgets/character_elements.h"

#include "game/features/items/stacks.h"
#include "game/features/items/upgrade_costs.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/character_texts.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

CharacterInfoElement::CharacterInfoElement()
    : SpriteElement(""), rarity(add<StateControl<int>>("", 0)), type(add<StateControl<CharacterType>>("type")),
      class_(add<StateControl<CharacterClass>>("class")) {}

CharacterInfoElement::CharacterInfoElement(const std::string& characterId) : CharacterInfoElement() {
    setCharacter(characterId);
}

CharacterInfoElement::CharacterInfoElement(const CharacterInfo& info) : CharacterInfoElement() {
    setCharacter(info);
}

void CharacterInfoElement::setCharacter(const std::string& characterId) {
    setCharacter(CharacterInfo::manager().at(characterId));
}

void CharacterInfoElement::setCharacter(const CharacterInfo& info) {
    characterId_ = info.characterId;
    rarity.setCurrentState(info.rarity);
    setSpriteName(info.iconName);
    type.setCurrentState(info.type);
    class_.setCurrentState(info.class_);
    // Assigning the token ends the previous hero's registration, so that a change of language
    // cannot bring back the old name.
    languageReg = localizeProperty(*this, displayNameLabel, info.texts->displayName);
}

CharacterInfoButtonElement::CharacterInfoButtonElement()
    : character(add<CharacterInfoElement>("")), star(add<StateControl<int>>("star", 0)),
      level(add<LabelElement>("level", "text")), squad(add<LabelElement>("squad", "text")),
      bonus(add<LabelElement>("bonus", "text")) {
    star.setEnabled(false);
    for (LabelElement* label : {&level, &squad, &bonus})
        label->setEnabled(false);
}

CharacterInfoButtonElement::CharacterInfoButtonElement(const std::string& characterId)
    : CharacterInfoButtonElement(CharacterInfo::manager().at(characterId)) {}

CharacterInfoButtonElement::CharacterInfoButtonElement(const CharacterInfo& info) : CharacterInfoButtonElement() {
    setCharacter(info);
}

namespace {

/// The part of a hero's sort key that its table row gives.
int sortHashOf(const CharacterInfo& info) {
    // Bits from 28 up hold the type, where a lower value sorts higher, and 24 to 27 the rarity,
    // which must stay below 16. showLevels() adds the level from bit 8 and the stars below it:
    // type 0, rarity 3, level 20 and 4 stars give 0x73001404.
    return (7 - static_cast<int>(info.type)) << 28 | info.rarity << 24;
}

} // namespace

void CharacterInfoButtonElement::setCharacter(const CharacterInfo& info) {
    character.setCharacter(info);
    sortHash_ = sortHashOf(info);
}

void CharacterShardItemElement::setCharacterShard(const CharacterShardItem& shard) {
    setCharacter(shard.characterInfo());
    setAmount(shard.getAmountString());
    setFullAmount(shard.getAmountString());
}

void CharacterItemElement::setCharacter(const CharacterItem& hero) {
    setCharacter(hero.characterInfo());
    showLevels(hero);
}

void CharacterItemElement::refreshCharacter(const CharacterItem& hero) {
    // The call is virtual, so a derived element's whole setup runs for the new hero.
    if (hero.templateId() != characterId())
        return setCharacter(hero);
    // The key is rebuilt because showLevels() only adds bits: going from level 3 to 4 on the old
    // key would leave 3 | 4 = 7.
    sortHash_ = sortHashOf(hero.characterInfo());
    showLevels(hero);
}

void CharacterItemElement::showLevels(const CharacterItem& hero) {
    sortHash_ |= hero.level() << 8 | hero.starLevel();
    star.setCurrentState(hero.starLevel());
    star.setEnabled(true);
    level.setLabel(hero.level());
    level.setEnabled(true);
    const int soldiers = hero.getSquadUnitCount();
    squad.setLabel(soldiers);
    squad.setEnabled(soldiers > 1);
}

void CharacterUpgradeBarElement::setCharacter(const CharacterItem* hero) {
    showProgress(hero, "Setting CharacterUpgradeBarElement with NULL Character");
}

void CharacterUpgradeBarElement::setDefault(const CharacterInfo& info) {
    showUnowned({ItemTypes::CharacterShard, info.characterId}, info.starLevelTable);
}

void CharacterUpgradeItemElement::setCharacter(const CharacterItem& hero) {
    CharacterItemElement::setCharacter(hero);
    upgradeBar.setCharacter(hero);
    notification.setNotificationPath(NotificationPath::getCharacterGalleryPath(hero.templateId()));
}

void CharacterUpgradeItemElement::refreshCharacter(const CharacterItem& hero) {
    // Checked here before the base does, whose own fallback would call the virtual setCharacter()
    // and then return here to set the bar a second time.
    if (hero.templateId() != characterId())
        return setCharacter(hero);
    CharacterItemElement::refreshCharacter(hero);
    upgradeBar.setCharacter(hero); // the red dot's path is the hero's own, and stays
}

} // namespace Kelvo::Marchfall::UI
