#pragma once

#include "game/features/heroes/character_item.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/progress_bars.h"

namespace Kelvo::Marchfall {
class CharacterShardItem;
}

namespace Kelvo::Marchfall::UI {

/// A hero's portrait and name. Its own state is the rarity; "type" and "class" have theirs.
class CharacterInfoElement : public SpriteElement {
public:
    CharacterInfoElement();
    explicit CharacterInfoElement(const std::string& characterId);
    explicit CharacterInfoElement(const CharacterInfo& info);

    const std::string& characterId() const { return characterId_; }
    void setCharacter(const std::string& characterId);
    void setCharacter(const CharacterInfo& info);

private:
    StateControl<int>& rarity;
    StateControl<CharacterType>& type;
    StateControl<CharacterClass>& class_;
    std::string characterId_;
    Registration languageReg;
};

/// A portrait that can be tapped. Its star, level, squad size and bonus start hidden.
class CharacterInfoButtonElement : public ButtonElement {
public:
    CharacterInfoButtonElement();
    explicit CharacterInfoButtonElement(const std::string& characterId);
    explicit CharacterInfoButtonElement(const CharacterInfo& info);

    const std::string& characterId() const { return character.characterId(); }
    /// Higher for heroes than for squads, then by rarity, level and stars.
    int sortHash() const { return sortHash_; }
    void setCharacter(const CharacterInfo& info);
    void setColor(Engine::Color color) { character.setColor(color); }

    CharacterInfoElement& character;
    StateControl<int>& star;
    LabelElement& level;
    LabelElement& squad;
    LabelElement& bonus;

protected:
    int sortHash_ = 0;
};

/// A stack of one hero's shards.
class CharacterShardItemElement : public SelectableCell<CharacterInfoButtonElement> {
public:
    CharacterShardItemElement() = default;
    explicit CharacterShardItemElement(const CharacterShardItem& shard) { setCharacterShard(shard); }

    void setCharacterShard(const CharacterShardItem& shard);
};

/// A hero with its level, stars and number of soldiers.
class CharacterItemElement : public SelectableCell<CharacterInfoButtonElement> {
public:
    CharacterItemElement() = default;
    explicit CharacterItemElement(const CharacterItem& hero) { CharacterItemElement::setCharacter(hero); }

    using CharacterInfoButtonElement::setCharacter;
    virtual void setCharacter(const CharacterItem& hero);
    /// Shows a change of the hero on show: its level, stars, squad and what follows from them. What its table row
    /// says (portrait, name, rarity, kind) stays as it is; another hero is set afresh.
    virtual void refreshCharacter(const CharacterItem& hero);

private:
    void showLevels(const CharacterItem& hero);
};

/// How far a hero is from its next star.
class CharacterUpgradeBarElement : public StarAdvanceBarElement {
public:
    CharacterUpgradeBarElement() = default;
    explicit CharacterUpgradeBarElement(const CharacterItem& hero) { setCharacter(&hero); }

    /// Null hides the bar, and is logged.
    void setCharacter(const CharacterItem* hero);
    void setCharacter(const CharacterItem& hero) { setCharacter(&hero); }
    /// For a hero that the player does not own.
    void setDefault(const CharacterInfo& info);
};

/// An owned hero with that bar and its red dot.
class CharacterUpgradeItemElement : public CharacterItemElement {
public:
    CharacterUpgradeItemElement() = default;
    explicit CharacterUpgradeItemElement(const CharacterItem& hero) { CharacterUpgradeItemElement::setCharacter(hero); }

    using CharacterItemElement::setCharacter;
    void setCharacter(const CharacterItem& hero) override;
    void refreshCharacter(const CharacterItem& hero) override;
    void setUpgradeBarLeftClick(Action action) { upgradeBar.setLeftClick(std::move(action)); }

    CharacterUpgradeBarElement& upgradeBar = add<CharacterUpgradeBarElement>("upgradeBar");
    NotificationElement& notification = add<NotificationElement>("notification");
};

} // namespace Kelvo::Marchfall::UI
