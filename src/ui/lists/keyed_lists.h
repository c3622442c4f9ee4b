#pragma once

#include "core/lifetime.h"
#include "ui/lists/list_binder.h"

#include <map>
#include <set>
#include <unordered_map>

namespace ZuRuntime::UI {

/// A list in which each item's key picks the template that shows it.
class CanvasKeyedListBinder : public DynamicListBinder {
public:
    /// By key, or by several keys with commas between them.
    std::map<std::string, Engine::Handle<Engine::SceneObject>> subUITemplates;
    /// For any other key.
    Engine::Handle<Engine::SceneObject> fallbackTemplate;

protected:
    void registerTemplates() override;
    void unregisterTemplates() override;
    /// Always all of them: the new items may need other templates.
    void releaseElements(bool releaseAll) override;
    void handleUpdate(int index, const ListItem& newValue, const ListItem& oldValue) override;
    Engine::SceneObject& getTemplateInstance(int index, const ListItem& content) override;
    void returnTemplateInstance(Engine::SceneObject& instance) override;

    /// Throws for a key that has a template already.
    void addTemplate(std::string key, Engine::Handle<Engine::SceneObject> itemTemplate);
    bool hasTemplate(const std::string& key) const { return subUITemplateDic.contains(key); }
    /// Called before an empty object stands in for an item that has neither a template nor a fallback.
    virtual void reportMissingTemplate(const std::string& key);
    /// Shows the item by a fresh copy.
    void recreateEntry(int index, const ListItem& content);

private:
    std::map<std::string, Engine::Handle<Engine::SceneObject>> subUITemplateDic;
    std::unordered_map<Engine::Handle<Engine::SceneObject>, Engine::Handle<Engine::SceneObject>> instanceOriginDic;

    ENGINE_FIELDS(DynamicListBinder, subUITemplates, fallbackTemplate)
};

class CanvasStaticLastItemDynamicKeyedListBinder : public StaticLastItem<CanvasKeyedListBinder> {};

/// A keyed list whose keys are the paths of templates, each loaded when it is first needed. Until then the fallback,
/// or an empty object, stands in. A failed load is tried again by the next item that needs it.
class CanvasAssetPathKeyedListBinder : public CanvasKeyedListBinder {
protected:
    Engine::SceneObject& getTemplateInstance(int index, const ListItem& content) override;
    void reportMissingTemplate(const std::string&) override {}
    void unregisterTemplates() override;

private:
    void loadTemplate(const std::string& assetPath);
    void replacePlaceholders(const std::string& assetPath);

    std::set<std::string> loading;
    Lifetime lifetime;
};

} // namespace ZuRuntime::UI
