#pragma once

#include "game/tutorial/tutorial_actions.h"

namespace Kelvo::Marchfall::Tutorial {

/// Plays the opening tutorial: a scripted battle of the game's own heroes against a boss that cannot lose. It records
/// no progress, so it plays at every start until the new player's story has been told.
class TutorialController final : public ComponentTutorialController {
public:
    TutorialStateID currentTutorialProgress() const override;
    void onTutorialEnd(const std::string&) override {}

protected:
    void _flagWatchedTutorial(TutorialStateID) override {}
    void onTutorialStart(const std::string&, TutorialStateID&) override {}
    void onTutorialProgress(const std::string&, TutorialStateID) override {}
};

/// The steps of the opening battle. Each plays during the tutorial cinematic, and moves on when its script says.
class TutorialBattleState : public TutorialActionState {
protected:
    std::optional<GameStateID> mainGameState() const override { return GameStateID::TutorialCinematic; }
    TutorialUIState tutorialUIState() const override { return TutorialUIState::None(); }
};

/// The heroes stand still in a frozen battle, and cannot die.
class TutorialStartState final : public TutorialBattleState {
    TutorialStateID state() const override { return TutorialStateID::Start; }
    TutorialStateID nextTutorialState() const override { return TutorialStateID::SpawnBoss; }
    void _onEnterInner(TutorialStateID prevState, const std::any& param) override;
};

/// The boss arrives, and cannot die either.
class TutorialSpawnBossState final : public TutorialBattleState {
    TutorialStateID state() const override { return TutorialStateID::SpawnBoss; }
    TutorialStateID nextTutorialState() const override { return TutorialStateID::Fight; }
    void _onEnterInner(TutorialStateID prevState, const std::any& param) override;
};

/// The battle runs.
class TutorialFightState final : public TutorialBattleState {
    TutorialStateID state() const override { return TutorialStateID::Fight; }
    TutorialStateID nextTutorialState() const override { return TutorialStateID::EndFight; }
    void _onEnterInner(TutorialStateID prevState, const std::any& param) override;
};

class TutorialEndFightState final : public TutorialBattleState {
    TutorialStateID state() const override { return TutorialStateID::EndFight; }
    TutorialStateID nextTutorialState() const override { return TutorialStateID::Clear; }
};

/// Hands the game over to the landing, and takes the tutorial's battle away.
class TutorialClearState final : public TutorialState {
    TutorialStateID state() const override { return TutorialStateID::Clear; }
    std::optional<GameStateID> mainGameState() const override { return GameStateID::Landing; }
    TutorialStateID nextTutorialState() const override { return TutorialStateID::None; }
    TutorialUIState tutorialUIState() const override { return TutorialUIState::None(); }
    void _onEnterInner(TutorialStateID prevState, const std::any& param) override;
};

} // namespace Kelvo::Marchfall::Tutorial
