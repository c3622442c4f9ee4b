#include "game/battle/world/stage_preloader.h"

#include "core/containers/ordered_map.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/content/template_loader.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/world/camera.h"
#include "engine/world/skeleton_renderer.h"
#include "engine/world/sprite_renderer.h"
#include "game/audio/audio_controller.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/feedback/combat_drop.h"
#include "game/battle/feedback/combat_text_manager.h"
#include "game/battle/feedback/status_visual.h"
#include "game/battle/units/unit_controller.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/info/boss_pattern_info.h"
#include "game/info/character_info.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/pet_info.h"
#include "game/info/stage_info.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/threading/routine_executor.h"
#include "runtime/threading/thread_futures.h"

#include <algorithm>
#include <iterator>

namespace Kelvo::Marchfall::Dungeon {
namespace {

/// Of one enemy or effect. A pool makes more if it has to.
constexpr int maxPreloadSize = 30;
constexpr int campsPerEnemy = 10;

OrderedMap<std::string, int> countEnemies(const std::string& worldId) {
    OrderedMap<std::string, int> counts;
    for (const StageInfo* stage : StageInfo::manager().getInfosByWorld(worldId)) {
        for (const BossSpawnInfo& spawn : BossPatternInfo::manager().at(stage->bossPatternId).spawns)
            ++counts[spawn.enemyId];
        for (const std::string& enemyId : stage->enemyIds) {
            const EnemyStatInfo& stat = EnemyStatInfo::manager().at(EnemyInfo::manager().at(enemyId).enemyStatId);
            counts[enemyId] = campsPerEnemy * std::min(stat.unitCount, maxPreloadSize);
        }
    }
    return counts;
}

int unitCountOf(const CharacterInfo& info, const std::string& characterId) {
    const CharacterItemPtr owned = CharacterGalleryController::instance().tryGetCharacter(characterId);
    return owned && info.type == CharacterType::Squad ? owned->getSquadUnitCount() : 1;
}

/// The templates of what the stage shows in the world at once: its scenery, the enemies of this stage, its boss and
/// the formation with its pet. Effects come and go, and the other stages' enemies wait for their stage.
std::vector<std::string> templatesShown(const StageParam& param) {
    std::vector<std::string> paths{param.worldInfo().templatePath};
    const StageInfo& stage = param.stageInfo();
    for (const std::string& enemyId : stage.enemyIds)
        paths.push_back(EnemyInfo::manager().at(enemyId).templatePath);
    for (const BossSpawnInfo& spawn : BossPatternInfo::manager().at(stage.bossPatternId).spawns)
        paths.push_back(EnemyInfo::manager().at(spawn.enemyId).templatePath);
    for (const std::string& characterId : param.formationRecord().characters) {
        if (!isBlank(characterId))
            paths.push_back(CharacterInfo::manager().at(characterId).templatePath);
    }
    if (const PetInfo* pet = DungeonManager::context().sinks().activePet())
        paths.push_back(pet->templatePath);
    return paths;
}

/// Has the picture workers read and decode the document of a template that the stage loads, and then the figures that
/// it shows if asked, so that its load in a later frame takes them rather than read and decode them itself: a stage
/// change would otherwise do all of it in one frame, the scenery's large document first. False, and nothing ordered,
/// for a template that is loaded already or is not there, which its load reports. A load that comes before the workers'
/// answer reads the template as ever, and the answer is then let go.
bool readAhead(const std::string& templatePath, bool withFigures) {
    Engine::Resources& resources = Engine::Resources::instance();
    if (resources.isTemplateLoaded(templatePath))
        return false;
    const std::string file = templatePath + std::string(Engine::Resources::templateExtension);
    std::function<std::string()> read;
    try {
        read = resources.readLater(file);
    } catch (const Engine::ContentError&) {
        return false;
    }
    Engine::PictureWorkers::instance().submitWork<std::optional<Engine::ContentNode>>(
        [file, read = std::move(read)]() -> std::optional<Engine::ContentNode> {
            try {
                return Engine::ContentNode::decode(read(), file);
            } catch (const Engine::ContentError&) {
                return std::nullopt;
            }
        },
        [templatePath, file, withFigures](std::optional<Engine::ContentNode> document) {
            if (!document || !Engine::Resources::hasInstance() ||
                Engine::Resources::instance().isTemplateLoaded(templatePath))
                return;
            try {
                const auto figures = withFigures ? Engine::TemplateLoader::assetPaths(
                                                       *document, typeid(std::shared_ptr<const Engine::SkeletonData>))
                                                 : std::vector<std::string>();
                for (const std::string& name : figures)
                    Engine::SkeletonData::prepare(name);
            } catch (const Engine::ContentError&) {
                return; // a damaged template is reported as it loads
            }
            Engine::Resources::instance().keepDocument(file, std::move(*document));
        });
    return true;
}

/// Whether a renderer of a template is shown once the template is: those that its template leaves off are for later.
bool isShownAtFirst(const Engine::WorldRenderer& renderer) {
    if (!renderer.enabled() || !renderer.isVisible())
        return false;
    for (const Engine::SceneObject* object = &renderer.sceneObject(); object; object = object->parent()) {
        if (!object->activeSelf())
            return false;
    }
    return true;
}

/// Has the world's sprite pages readied for the pictures of what the stage shows, at the sizes that the stage's
/// camera shows them at, so that the page is made while the stage loads rather than grow as those pictures come, and
/// the pictures of its ground and figures made. What it finds amiss it logs: the stage loads all the same.
Future<> expectPictures(const StageParam& param) {
    // The camera of the stage before, which has the zoom that the player chose, or else the new stage's own.
    const TemplatePool* cameraPool = TemplatePoolManager::instance().tryGetPool(param.worldInfo().cameraTemplatePath);
    const DungeonCamera* dungeonCamera = DungeonManager::getCamera();
    if (!dungeonCamera && cameraPool)
        dungeonCamera = &cameraPool->getTemplate<DungeonCamera>();
    const Engine::Camera* camera =
        dungeonCamera ? dungeonCamera->getComponentInChildren<Engine::Camera>(Engine::Search::IncludeInactive)
                      : nullptr;
    if (!camera)
        return futures::success();
    const float pixelsPerUnit =
        camera->worldToScreenPoint(Engine::Vec2(0, 1)).y - camera->worldToScreenPoint(Engine::Vec2(0)).y;
    std::vector<Engine::WorldRenderer*> shown;
    for (const std::string& path : templatesShown(param)) {
        if (const TemplatePool* pool = TemplatePoolManager::instance().tryGetPool(path)) {
            const auto& root = pool->getTemplate<Engine::Component>().sceneObject();
            for (auto* renderer :
                 root.getComponentsInChildren<Engine::WorldRenderer>(Engine::Search::IncludeInactive)) {
                if ((renderer->as<Engine::SpriteRenderer>() || renderer->as<Engine::SkeletonRenderer>()) &&
                    isShownAtFirst(*renderer))
                    shown.push_back(renderer);
            }
        }
    }
    const auto drawing = [pixelsPerUnit](std::vector<Engine::WorldRenderer*> renderers) {
        return [pixelsPerUnit, renderers = std::move(renderers)](Engine::DrawList& list) {
            // Each in the middle of the screen, as large as the camera shows it.
            const Engine::Affine toScreen = Engine::Affine::translation(Engine::Vec2(list.size()) / 2.0f) *
                                            Engine::Affine::scaling(Engine::Vec2(pixelsPerUnit));
            for (Engine::WorldRenderer* renderer : renderers) {
                const Engine::Affine& placed = renderer->transform().localToWorld();
                renderer->draw(list, toScreen * Engine::Affine::translation(-placed.origin()) * placed,
                               renderer->paint());
            }
        };
    };
    // The pictures of the still ground and of the figures are made while the stage loads, the ground's first, so that
    // the first frames draw them rather than make or order them: the ground is pictured whole as it first shows, and
    // the fighters are there as they step in. The scenery's other sprites are left to the frames that show them.
    std::vector<Engine::WorldRenderer*> ordered;
    std::ranges::copy_if(shown, std::back_inserter(ordered), [](const Engine::WorldRenderer* renderer) {
        return renderer->sortingLayer() == Engine::SortingLayer::Background;
    });
    std::ranges::copy_if(shown, std::back_inserter(ordered), [](Engine::WorldRenderer* renderer) {
        return renderer->sortingLayer() != Engine::SortingLayer::Background && renderer->as<Engine::SkeletonRenderer>();
    });
    const Promise<> pictures;
    Engine::Renderer::instance().expectWorldSprites(
        drawing(shown), [pictures] { pictures.resolve(); }, drawing(std::move(ordered)));
    return pictures.future();
}

} // namespace

/// Loads that run side by side. The effects come last, as only the units' templates tell which there are.
class StagePreloader::Batch {
public:
    /// A new template's document is read ahead, and comes by the next frame, which loads it. Figures that it showed
    /// would come a frame too late for that load, and walking the scenery's large document for them costs the frame.
    template <class T>
    void addTemplate(const std::string& path, bool canExpire) {
        if (!TemplatePoolManager::instance().tryGetPool(path))
            readAhead("Template/" + path, false);
        loads.push_back(preloadPool<T>(TemplatePoolManager::instance(), path, 1, canExpire).asAny());
    }

    /// A unit of a new template loads a frame later than the rest, once the workers have read its document and then
    /// its figure ahead: the frame after the change loads the scenery, and the one after that the new units, which the
    /// music's load waits as long for.
    void addUnit(const std::string& path, int count) {
        const auto countEffects = [counts = effectCounts, count](TemplatePool* pool) {
            for (const ActionEventHolder* holder : pool->getTemplate<UnitController>().getActionEvents())
                (*counts)[holder] += count;
        };
        const auto load = [path, count] {
            return preloadPool<UnitController>(TemplatePoolManager::instance(), path, count);
        };
        if (TemplatePoolManager::instance().tryGetPool(path) || !readAhead("Template/" + path, true))
            return loads.push_back(load().tryMap(countEffects).asAny());
        loads.push_back(RoutineExecutor::instance()
                            .nextStep()
                            .flatmap([load] { return futures::exceptionToFailure(load); })
                            .tryMap(countEffects)
                            .asAny());
    }

    Future<> finish() const {
        return ThreadUtil::currentThreadResolve(futures::all(loads)).flatmap([counts = effectCounts] {
            PreloadList effects;
            for (const auto& [holder, count] : *counts)
                ActionEventHandler::active().preload(*holder, effects, std::min(count, maxPreloadSize));
            return futures::all(effects);
        });
    }

    PreloadList loads;

private:
    using EffectCounts = OrderedMap<const ActionEventHolder*, int>;

    std::shared_ptr<EffectCounts> effectCounts = std::make_shared<EffectCounts>();
};

Future<> StagePreloader::preload(const StageParam& param) {
    return futures::exceptionToFailure([&] { return load(param); });
}

Future<> StagePreloader::preloadFormation(const StageParam& param) {
    return futures::exceptionToFailure([&] { return loadFormation(param); });
}

bool StagePreloader::hasFormation(const StageParam& param) const {
    TemplatePoolManager& pools = TemplatePoolManager::instance();
    for (const std::string& characterId : param.formationRecord().characters) {
        if (!isBlank(characterId) && !pools.tryGetPool(CharacterInfo::manager().at(characterId).templatePath))
            return false;
    }
    const PetInfo* pet = DungeonManager::context().sinks().activePet();
    return !pet || pools.tryGetPool(pet->templatePath);
}

Future<> StagePreloader::load(const StageParam& param) {
    const WorldInfo& world = param.worldInfo();
    Batch batch;
    batch.addTemplate<DungeonCamera>(world.cameraTemplatePath, false);
    batch.addTemplate<WorldInstance>(world.templatePath, true);
    preloadMusic(batch, world.bgmEvent);
    for (const auto& [enemyId, count] : countEnemies(world.worldId))
        batch.addUnit(EnemyInfo::manager().at(enemyId).templatePath, std::min(count, maxPreloadSize));
    preloadCharacters(batch, param);
    StatusVisualManager::preloadAllVisual(batch.loads);
    CombatDropManager::instance()->preload(batch.loads);
    CombatTextManager::instance()->preload(batch.loads);
    return batch.finish().flatmap([param] {
        Future<> pictures = futures::success();
        LogUtil::logFailures([&] { pictures = expectPictures(param); });
        return pictures;
    });
}

Future<> StagePreloader::loadFormation(const StageParam& param) {
    Batch batch;
    preloadCharacters(batch, param);
    return batch.finish();
}

void StagePreloader::preloadMusic(Batch& batch, const std::string& bgmEvent) {
    if (const std::string previous = std::exchange(currentBGM, bgmEvent); previous != bgmEvent && !isBlank(previous))
        AudioController::instance().unloadSound(previous);
    if (!isBlank(bgmEvent))
        batch.loads.push_back(AudioController::preloadSound(AudioChannels::BGM, bgmEvent, 1, true));
}

void StagePreloader::preloadCharacters(Batch& batch, const StageParam& param) {
    unitLimit_ = 0;
    const FormationRecord formation = param.formationRecord();
    for (const std::string& characterId : formation.characters) {
        if (isBlank(characterId))
            continue;
        const CharacterInfo& info = CharacterInfo::manager().at(characterId);
        const int count = unitCountOf(info, characterId);
        batch.addUnit(info.templatePath, count);
        unitLimit_ += count;
    }
    if (const PetInfo* pet = DungeonManager::context().sinks().activePet())
        batch.addUnit(pet->templatePath, 1);
}

} // namespace Kelvo::Marchfall::Dungeon
