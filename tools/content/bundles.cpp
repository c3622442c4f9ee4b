#include "content/bundles.h"

#include "content/build.h"
#include "core/io/files.h"
#include "core/values/hash128.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/bundles/content_bundle.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace ContentTools {

using namespace ZuEngine;
using namespace ZuRuntime;

namespace {

/// Folders that the game reads before the bundles are ready, or that only the build reads.
constexpr std::string_view builtInFolders[] = {"AssetBundles", "Checks",   "ConfigData",      "Font",
                                               "LocalUI",      "Settings", "SystemConfigData"};

/// The bundles whose assets the others refer to by name: pictures, animations and shared templates.
constexpr std::string_view sharedBundles[] = {"atlases", "skeletons", "template"};

void packBundles(Build& build, const std::map<std::string, std::vector<std::string>>& filesOfBundles);

} // namespace

std::string bundleOfFile(const std::string& file) {
    const std::size_t slash = file.find('/');
    if (slash == std::string::npos)
        return {};
    const std::string folder = file.substr(0, slash);
    if (std::find(std::begin(builtInFolders), std::end(builtInFolders), folder) != std::end(builtInFolders))
        return {};
    std::string name;
    for (const char letter : folder)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return name;
}

std::string assetPathOfFile(const std::string& file) {
    return (file.starts_with("Scenes/") ? "Assets/" : "Assets/Resources/") + file;
}

void compileBundles(Build& build) {
    std::map<std::string, std::vector<std::string>> filesOfBundles;
    // The passes rewrite a file only when it changes, so its time says whether it did.
    Fingerprint inputs;
    for (const std::string& file : build.writtenFiles()) {
        if (std::string bundle = bundleOfFile(file); !bundle.empty()) {
            filesOfBundles[bundle].push_back(file);
            inputs.add(file).add(
                std::to_string(Files::modifiedTime(Paths::join(build.outputFolder(), file)).value_or(0)));
        }
    }
    build.step("bundles", inputs, [&] { packBundles(build, filesOfBundles); });
}

namespace {

void packBundles(Build& build, const std::map<std::string, std::vector<std::string>>& filesOfBundles) {
    const std::string folder(AssetBundleProperty::localAssetBundleFolder);
    std::vector<AssetManifestData> assets;
    std::vector<AssetBundleData> bundles;
    for (const auto& [name, files] : filesOfBundles) {
        std::vector<std::pair<std::string, std::string>> contents;
        AssetManifestData entry{name + ".bundle", {}, {}};
        for (const std::string& file : files) {
            contents.emplace_back(file, Files::readText(Paths::join(build.outputFolder(), file)));
            entry.assetPaths.push_back(assetPathOfFile(file));
        }
        const bool holdsTemplates = std::any_of(files.begin(), files.end(),
                                                [](const std::string& file) { return file.ends_with(".template"); });
        for (const std::string_view shared : sharedBundles) {
            if (holdsTemplates && shared != name && filesOfBundles.contains(std::string(shared)))
                entry.dependencies.emplace_back(shared);
        }
        const Bytes bytes = ContentBundle::pack(contents);
        build.write(Paths::join(folder, entry.assetBundle), asText(bytes));
        bundles.push_back({name, Hash128::of(bytes)});
        assets.push_back(std::move(entry));
    }
    build.write(Paths::join(folder, AssetBundleProperty::localAssetManifestName),
                AssetBundleManifestHelper::formatAssetManifest(assets));
    build.write(Paths::join(folder, AssetBundleProperty::localBundleManifestName),
                AssetBundleManifestHelper::formatBundleManifest(bundles));
}

} // namespace

} // namespace ContentTools
