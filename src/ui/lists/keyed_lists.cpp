#include "ui/lists/keyed_lists.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "runtime/asset/template_preload.h"
#include "ui/lists/ui_resource_manager.h"

#include <fmt/core.h>

namespace ZuRuntime::UI {

using Engine::SceneObject;

void CanvasKeyedListBinder::registerTemplates() {
    for (const auto& [keys, itemTemplate] : subUITemplates) {
        // An entry under "a, b" registers the same template for "a" and for "b".
        for (const auto& key : split(keys, ','))
            addTemplate(std::string(trim(key)), itemTemplate);
    }
    UIResourceManager::instance().subscribe(fallbackTemplate.get(), *this);
}

void CanvasKeyedListBinder::addTemplate(std::string key, TemplateHandle itemTemplate) {
    if (!subUITemplateDic.emplace(key, itemTemplate).second)
        throwError<ArgumentException>(fmt::format("The key '{}' has two templates in {}", key, description()));
    // Subscribes once per key, also for a template with several keys; unregisterTemplates() goes
    // through the keys in the same way.
    UIResourceManager::instance().subscribe(itemTemplate.get(), *this);
}

void CanvasKeyedListBinder::unregisterTemplates() {
    for (const auto& [key, itemTemplate] : subUITemplateDic)
        UIResourceManager::unregister(itemTemplate, *this);
    UIResourceManager::unregister(fallbackTemplate, *this);
}

void CanvasKeyedListBinder::releaseElements(bool) {
    DynamicListBinder::releaseElements(true);
}

void CanvasKeyedListBinder::handleUpdate(int index, const ListItem& newValue, const ListItem& oldValue) {
    // The same key means the same template, so the copy can stay. Another key may need a copy of
    // another template.
    if (newValue.key == oldValue.key)
        DynamicListBinder::handleUpdate(index, newValue, oldValue);
    else
        recreateEntry(index, newValue);
}

void CanvasKeyedListBinder::recreateEntry(int index, const ListItem& content) {
    removeSubUI(index);
    createSubUI(index, content).setProperty(content.map);
}

SceneObject& CanvasKeyedListBinder::getTemplateInstance(int, const ListItem& content) {
    const auto found = subUITemplateDic.find(content.key);
    const TemplateHandle itemTemplate = found != subUITemplateDic.end() ? found->second : fallbackTemplate;
    if (!itemTemplate) {
        reportMissingTemplate(content.key);
        return SceneObject::create("temp");
    }
    SceneObject& instance = UIResourceManager::instance().takeInstance(*itemTemplate);
    // Recorded per copy, because the item's key may have changed by the time the copy is returned.
    instanceOriginDic[&instance] = itemTemplate;
    return instance;
}

void CanvasKeyedListBinder::reportMissingTemplate(const std::string& key) {
    LogUtil::logError(fmt::format("No template for the key '{}' in {}", key, description()));
}

void CanvasKeyedListBinder::returnTemplateInstance(SceneObject& instance) {
    if (const auto origin = instanceOriginDic.extract(&instance))
        return UIResourceManager::instance().returnInstance(*origin.mapped(), &instance);
    instance.setParent(nullptr); // out of the siblings' count at once
    instance.destroy();
}

SceneObject& CanvasAssetPathKeyedListBinder::getTemplateInstance(int index, const ListItem& content) {
    // Items that share a path share one load while it runs.
    if (!hasTemplate(content.key) && !loading.contains(content.key))
        loadTemplate(content.key);
    return CanvasKeyedListBinder::getTemplateInstance(index, content);
}

void CanvasAssetPathKeyedListBinder::loadTemplate(const std::string& assetPath) {
    const Future<TemplateHandle> load = TemplatePreloadManager::loadTemplate(assetPath);
    if (load.isSuccess())
        return addTemplate(assetPath, load.value());
    loading.insert(assetPath);
    load.onComplete(lifetime.guard([this, assetPath](const Validation<TemplateHandle>& outcome) {
        // Done for failures too, or the path would never be tried again.
        loading.erase(assetPath);
        if (outcome.hasException())
            return;
        addTemplate(assetPath, outcome.value());
        replacePlaceholders(assetPath);
    }));
}

void CanvasAssetPathKeyedListBinder::replacePlaceholders(const std::string& assetPath) {
    for (int i = 0; i < entryCount(); ++i) {
        if (const ListItem item = itemAt(i); item.key == assetPath)
            recreateEntry(i, item);
    }
}

void CanvasAssetPathKeyedListBinder::unregisterTemplates() {
    // Comes first, so that a load that ends later adds no template to a list that has unregistered
    // its own.
    lifetime.reset();
    CanvasKeyedListBinder::unregisterTemplates();
}

} // namespace ZuRuntime::UI
