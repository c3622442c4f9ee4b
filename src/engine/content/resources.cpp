/*
 * Finds content in three layers, mounted bytes first, then sources, then the folder, and caches
 * what is built from it. Templates are registered before their fields are read, so templates that
 * refer to each other resolve to the tree already begun instead of loading forever. Documents
 * decoded ahead of time wait in `keptDocuments` until a template load takes them or a change of
 * layers drops them. Assets are shared through `assets`, keyed by kind and path.
 */
#include "engine/content/resources.h"

#include "core/errors.h"
#include "core/io/files.h"
#include "core/singleton.h"
#include "engine/content/content_error.h"
#include "engine/content/template_loader.h"
#include "engine/device/device.h"
#include "engine/scene/scene.h"

#include <algorithm>
#include <fmt/core.h>
#include <set>

namespace Engine {

Resources::Resources() : folder_(Paths::join(Device::executableFolder(), "content")) {
    Scene::instance(); // it owns the templates
}

Resources::~Resources() = default;

// Dropping the template's entry makes the next `loadTemplate` read the new bytes: mounting
// "maps/a.template" forgets "maps/a". The old tree is not destroyed here, and entries in `assets`
// stay.
void Resources::mount(const std::string& file, std::string bytes) {
    mounted[file] = std::move(bytes);
    keptDocuments.erase(file);
    if (file.ends_with(templateExtension))
        templates.erase(file.substr(0, file.size() - templateExtension.size()));
}

void Resources::addSource(std::shared_ptr<const IFileSource> source) {
    // Must come before the move below, which leaves `source` null.
    forgetDocumentsOf(*source);
    sources.insert(sources.begin(), std::move(source));
}

// `source` is only compared by address, so a pointer that was never added does nothing.
void Resources::removeSource(const IFileSource* source) {
    const auto found =
        std::find_if(sources.begin(), sources.end(), [&](const auto& added) { return added.get() == source; });
    if (found == sources.end())
        return;
    // Runs before the erase, which may release the last owner of the source that is still being
    // asked here.
    forgetDocumentsOf(**found);
    std::erase_if(sources, [&](const auto& added) { return added.get() == source; });
}

void Resources::forgetDocumentsOf(const IFileSource& source) {
    // Only the files that the source has are read from elsewhere once it comes or goes; the others' documents hold.
    std::erase_if(keptDocuments, [&](const auto& kept) { return source.has(kept.first); });
}

const IFileSource* Resources::sourceOf(const std::string& file) const {
    for (const auto& source : sources) {
        if (source->has(file))
            return source.get();
    }
    return nullptr;
}

bool Resources::exists(const std::string& file) const {
    return mounted.contains(file) || sourceOf(file) ||
           (Paths::staysInside(file) && Files::exists(Paths::join(folder_, file)));
}

std::string Resources::readBytes(const std::string& file) const {
    if (const auto found = mounted.find(file); found != mounted.end())
        return found->second;
    if (const IFileSource* source = sourceOf(file))
        return source->read(file);
    // Mounted files and sources are ruled out by now, so this tests the folder alone, including
    // that the path stays inside it.
    if (!exists(file))
        throw ContentError(fmt::format("'{}' is not among the packaged content", file));
    try {
        return Files::readText(Paths::join(folder_, file));
    } catch (const IOException& error) {
        throw ContentError(error.message());
    }
}

// The reader for a mounted or folder file captures its bytes or full path by value, so a later
// `mount` or `setFolder` does not affect it. Mounted bytes are moved out when it runs, which is
// why it may be called only once.
std::function<std::string()> Resources::readLater(const std::string& file) const {
    if (const auto found = mounted.find(file); found != mounted.end())
        return [bytes = found->second]() mutable { return std::move(bytes); };
    if (const IFileSource* source = sourceOf(file))
        return source->readLater(file);
    if (!exists(file))
        throw ContentError(fmt::format("'{}' is not among the packaged content", file));
    return [path = Paths::join(folder_, file)] {
        try {
            return Files::readText(path);
        } catch (const IOException& error) {
            throw ContentError(error.message());
        }
    };
}

std::function<std::string()> IFileSource::readLater(const std::string& file) const {
    return [bytes = read(file)]() mutable { return std::move(bytes); };
}

ContentNode Resources::readDocument(const std::string& file) const {
    return ContentNode::decode(readBytes(file), file);
}

std::vector<std::string> Resources::list(std::string_view extension) const {
    // The set both sorts the names and merges a file that several layers have into one entry.
    std::set<std::string> names;
    const auto consider = [&](const std::string& file) {
        if (file.ends_with(extension))
            names.insert(file.substr(0, file.size() - extension.size()));
    };
    // Cuts the folder and the slashes after it: with the folder "/game/content", the search starts
    // at index 13 and "/game/content/maps/a.template" becomes "maps/a.template".
    for (const std::string& path : Files::listFiles(folder_, true))
        consider(path.substr(path.find_first_not_of('/', folder_.size())));
    for (const auto& [file, bytes] : mounted)
        consider(file);
    for (const auto& source : sources) {
        for (const std::string& file : source->files())
            consider(file);
    }
    return {names.begin(), names.end()};
}

bool Resources::hasTemplate(const std::string& path) const {
    return templates.contains(path) || exists(path + std::string(templateExtension));
}

// An entry can outlast its tree, so the handle is tested too; `loadTemplate` then loads the
// template afresh.
bool Resources::isTemplateLoaded(const std::string& path) const {
    const auto found = templates.find(path);
    return found != templates.end() && found->second && !found->second->isBeingDestroyed();
}

void Resources::keepDocument(const std::string& file, ContentNode document) {
    keptDocuments.insert_or_assign(file, std::move(document));
}

// May be re-entered through `readFields`, when a field refers to another template. If A refers to
// B and B back to A, the inner call for A returns its registered root, whose fields may not all be
// read yet. Callers inside a load should therefore rely on the object's identity, not its values.
SceneObject& Resources::loadTemplate(const std::string& path) {
    const std::string file = path + std::string(templateExtension);
    if (isTemplateLoaded(path)) {
        keptDocuments.erase(file);
        return *templates.find(path)->second;
    }

    auto kept = keptDocuments.extract(file);
    TemplateLoader loader(kept ? std::move(kept.mapped()) : readDocument(file));
    SceneObject& root = loader.createObjects();
    // Marks where this load's own entries begin. On failure, everything from here on is
    // unregistered and destroyed, while loads begun earlier are left to their own callers.
    const std::size_t depth = loadingTemplates.size();
    templates[path] = &root;
    loadingTemplates.push_back(path);
    try {
        loader.readFields();
    } catch (...) {
        // Those loaded on this one's behalf may refer back to it, so they go too.
        for (; loadingTemplates.size() > depth; loadingTemplates.pop_back())
            templates.extract(loadingTemplates.back()).mapped()->destroy();
        throw;
    }
    // Nested loads leave their names in the list, because an outer load that fails later must
    // still undo them.
    if (depth == 0)
        loadingTemplates.clear();
    return root;
}

std::shared_ptr<void> Resources::loadAsset(const AssetKind& kind, const std::string& path) {
    std::pair<std::type_index, std::string> key(kind.id, path);
    if (const auto found = assets.find(key); found != assets.end())
        return found->second;
    std::shared_ptr<void> asset = kind.load(path);
    // A null result is not cached, so the next request tries to load again.
    if (!asset)
        throw ContentError(fmt::format("there is no {} '{}'", shortTypeName(kind.id), path));
    return assets[std::move(key)] = std::move(asset);
}

// A use count of 1 means that only the map holds the asset. Passes repeat because erasing one
// asset may release another: if a material holds a texture, the texture may become unused only
// once the material is gone.
void Resources::unloadUnused() {
    while (std::erase_if(assets, [](const auto& entry) { return entry.second.use_count() == 1; }) > 0) {
    }
}

ZU_SINGLETON_ACCESSORS(Resources)

} // namespace Engine
