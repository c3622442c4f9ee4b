#pragma once

#include "core/futures/fwd.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Dungeon {

class StageParam;

/// Loads what a stage can show and fills the pools for it, so that nothing is loaded in the middle of a fight.
class StagePreloader {
public:
    /// Loads all that the stage can show; the enemies are those of the stage's whole world. What the load throws
    /// fails it.
    Future<> preload(const StageParam& param);
    /// Only the characters, the pet and their effects.
    Future<> preloadFormation(const StageParam& param);
    /// Whether every character of the formation as it stands now, and the pet, has its pool: a formation saved while
    /// its stage loaded may hold heroes that the load did not know.
    bool hasFormation(const StageParam& param) const;

    /// The characters of the formation that was preloaded last.
    int unitLimit() const { return unitLimit_; }

private:
    class Batch;

    Future<> load(const StageParam& param);
    Future<> loadFormation(const StageParam& param);

    void preloadMusic(Batch& batch, const std::string& bgmEvent);
    void preloadCharacters(Batch& batch, const StageParam& param);

    std::string currentBGM;
    int unitLimit_ = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
