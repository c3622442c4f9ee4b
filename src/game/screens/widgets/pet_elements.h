#pragma once

#include "game/features/pets/pet_item.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/progress_bars.h"

namespace Kelvo::Marchfall {
class PetShardItem;
}

namespace Kelvo::Marchfall::UI {

/// A pet's icon and name. Its state is the rarity.
class PetInfoElement : public SpriteElement {
public:
    PetInfoElement();
    explicit PetInfoElement(const std::string& petId) : PetInfoElement() { setPet(petId); }
    explicit PetInfoElement(const PetInfo& info) : PetInfoElement() { setPet(info); }

    const std::string& petId() const { return petId_; }
    void setPet(const std::string& petId);
    void setPet(const PetInfo& info);

private:
    StateControl<int>& rarity;
    std::string petId_;
    Registration languageReg;
};

/// A pet that can be tapped. Its star and level start hidden.
class PetInfoButtonElement : public ButtonElement {
public:
    PetInfoButtonElement();
    explicit PetInfoButtonElement(const std::string& petId);
    explicit PetInfoButtonElement(const PetInfo& info) : PetInfoButtonElement() { setPet(info); }

    const std::string& petId() const { return pet.petId(); }
    const PetInfo& petInfo() const;
    /// By rarity, then level and stars.
    int sortHash() const { return sortHash_; }
    void setPet(const PetInfo& info);
    void setColor(Engine::Color color) { pet.setColor(color); }

    PetInfoElement& pet;
    StateControl<int>& star;
    LabelElement& level;

protected:
    int sortHash_ = 0;
};

/// A stack of one pet's shards.
class PetShardItemElement : public SelectableCell<PetInfoButtonElement> {
public:
    PetShardItemElement() = default;
    explicit PetShardItemElement(const PetShardItem& shard) { setPetShard(shard); }

    void setPetShard(const PetShardItem& shard);
};

/// A pet with its level and stars.
class PetItemElement : public SelectableCell<PetInfoButtonElement> {
public:
    PetItemElement() = default;
    explicit PetItemElement(const PetItem& item) { PetItemElement::setPet(item); }

    using PetInfoButtonElement::setPet;
    virtual void setPet(const PetItem& item);
    /// Shows a change of the pet on show: its level, stars and what follows from them. What its table row says
    /// (portrait, name, rarity) stays as it is; another pet is set afresh.
    virtual void refreshPet(const PetItem& item);

private:
    void showLevels(const PetItem& item);
};

/// How far a pet is from its next star.
class PetUpgradeBarElement : public StarAdvanceBarElement {
public:
    PetUpgradeBarElement() = default;
    explicit PetUpgradeBarElement(const PetItem& item) { setPet(&item); }

    /// Null hides the bar, and is logged.
    void setPet(const PetItem* item);
    void setPet(const PetItem& item) { setPet(&item); }
    /// For a pet that the player does not own.
    void setDefault(const PetInfo& info);
};

/// An owned pet with that bar, and a red dot for its owner to set.
class PetUpgradeItemElement : public PetItemElement {
public:
    PetUpgradeItemElement() { upgradeBar.setEnabled(false); }
    explicit PetUpgradeItemElement(const PetItem& item) { PetUpgradeItemElement::setPet(item); }

    using PetItemElement::setPet;
    void setPet(const PetItem& item) override;
    void refreshPet(const PetItem& item) override;
    void setUpgradeBarLeftClick(Action action) { upgradeBar.setLeftClick(std::move(action)); }

    PetUpgradeBarElement& upgradeBar = add<PetUpgradeBarElement>("upgradeBar");
    NotificationElement& notification = add<NotificationElement>("notification");
};

} // namespace Kelvo::Marchfall::UI
