/*
 * Fills pet widgets from two sources: the table row gives portrait, name and rarity, and the owned
 * item gives level and stars. Setting a pet writes the row's part first and adds the levels after
 * it, and the sort key is built in that same order. A refresh skips the portrait and name when the
 * pet is still the same one.
 */
#include "game/screens/widgets/pet_elements.h"

#include "game/features/items/stacks.h"
#include "game/features/items/upgrade_costs.h"
#include "game/info/pet_texts.h"

namespace Kelvo::Marchfall::UI {

PetInfoElement::PetInfoElement() : SpriteElement(""), rarity(add<StateControl<int>>("", 0)) {}

void PetInfoElement::setPet(const std::string& petId) {
    setPet(PetInfo::manager().at(petId));
}

void PetInfoElement::setPet(const PetInfo& info) {
    petId_ = info.petId;
    rarity.setCurrentState(info.rarity);
    setSpriteName(info.iconName);
    languageReg = localizeProperty(*this, displayNameLabel, info.texts->displayName);
}

// Star and level stay hidden until `PetItemElement::showLevels` enables them, since a bare
// `PetInfo` has neither.
PetInfoButtonElement::PetInfoButtonElement()
    : pet(add<PetInfoElement>("")), star(add<StateControl<int>>("star", 0)), level(add<LabelElement>("level", "text")) {
    star.setEnabled(false);
    level.setEnabled(false);
}

PetInfoButtonElement::PetInfoButtonElement(const std::string& petId)
    : PetInfoButtonElement(PetInfo::manager().at(petId)) {}

const PetInfo& PetInfoButtonElement::petInfo() const {
    return PetInfo::manager().at(petId());
}

namespace {

/// The part of a pet's sort key that its table row gives.
int sortHashOf(const PetInfo& info) {
    // Rarity sits above the low 24 bits, which stay clear for level and stars. Rarity 3 gives
    // 50331648, more than a rarity 2 pet can reach while its level is below 65536.
    return info.rarity << 24;
}

} // namespace

void PetInfoButtonElement::setPet(const PetInfo& info) {
    pet.setPet(info);
    sortHash_ = sortHashOf(info);
}

void PetShardItemElement::setPetShard(const PetShardItem& shard) {
    setPet(shard.petInfo());
    setAmount(shard.getAmountString());
    setFullAmount(shard.getAmountString());
}

void PetItemElement::setPet(const PetItem& item) {
    setPet(item.petInfo());
    showLevels(item);
}

void PetItemElement::refreshPet(const PetItem& item) {
    // `setPet` is virtual, so a derived element is set afresh in full, with its own additions.
    if (item.templateId() != petId())
        return setPet(item);
    // Starts the key anew, because `showLevels` only ORs bits in and those of the old level would
    // remain.
    sortHash_ = sortHashOf(item.petInfo());
    showLevels(item);
}

void PetItemElement::showLevels(const PetItem& item) {
    // Level 20 with 3 stars adds 20 * 256 + 3 = 5123. Stars must stay below 256, or they would
    // spill into the level's bits.
    sortHash_ |= item.level() << 8 | item.starLevel();
    star.setCurrentState(item.starLevel());
    star.setEnabled(true);
    level.setLabel(item.level());
    level.setEnabled(true);
}

void PetUpgradeBarElement::setPet(const PetItem* item) {
    showProgress(item, "Setting PetUpgradeBarElement with NULL Pet");
}

void PetUpgradeBarElement::setDefault(const PetInfo& info) {
    showUnowned({ItemTypes::PetShard, info.petId}, info.starLevelTable);
}

void PetUpgradeItemElement::setPet(const PetItem& item) {
    PetItemElement::setPet(item);
    upgradeBar.setPet(item);
}

void PetUpgradeItemElement::refreshPet(const PetItem& item) {
    if (item.templateId() != petId())
        return setPet(item);
    // The ids already match here, so the base call takes its short path and does not come back
    // through the virtual `setPet`.
    PetItemElement::refreshPet(item);
    upgradeBar.setPet(item);
}

} // namespace Kelvo::Marchfall::UI
