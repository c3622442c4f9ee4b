/*
 * Groups the packaged files by their first folder and packs each group into a bundle.
 * `compileBundles` takes the files written or kept so far, so it must follow the passes that make
 * them, and it packs inside a step that is skipped while their paths and times stay the same.
 * `packBundles` reads the contents, has `dependenciesOf` search the templates for references, and
 * writes the bundles and then the two lists that describe them. `bundleOfFile` decides what
 * belongs where.
 */
#include "content/bundles.h"

#include "content/build.h"
#include "core/io/files.h"
#include "core/values/hash128.h"
#include "engine/content/resources.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/bundles/content_bundle.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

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
    // A file at the top of the packaged folder belongs to no bundle.
    if (slash == std::string::npos)
        return {};
    const std::string folder = file.substr(0, slash);
    // Compared before the name is lowered, so the case must match the list exactly.
    if (std::find(std::begin(builtInFolders), std::end(builtInFolders), folder) != std::end(builtInFolders))
        return {};
    std::string name;
    // "Sounds/click.wav" belongs to "sounds". The cast is needed because `tolower` is undefined
    // for negative values, which a plain `char` may hold.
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
    // The list is sorted, so the fingerprint and the order inside each bundle do not vary from run
    // to run.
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

/// Every text in a template that names a packaged file of another bundle, by its path without the extension, as an
/// asset does ("Sounds/click") and a template does ("@Template/Parts/Arrow").
void addReferencedBundles(const ContentNode& node, const std::string& bundle,
                          const std::map<std::string, std::string>& bundleOfStem, std::set<std::string>& needed) {
    // Any text equal to a file's stem counts, whatever field it stands in. One that matches
    // nothing is passed over, so a reference to a missing file is not reported here.
    if (node.isScalar()) {
        std::string_view text = node.asString();
        if (text.starts_with('@'))
            text.remove_prefix(1);
        if (const auto found = bundleOfStem.find(std::string(text));
            found != bundleOfStem.end() && found->second != bundle)
            needed.insert(found->second);
    } else if (node.isList()) {
        for (const ContentNode& item : node.items())
            addReferencedBundles(item, bundle, bundleOfStem, needed);
    } else if (node.isMap()) {
        for (const ContentNode& entry : node.entries())
            addReferencedBundles(entry, bundle, bundleOfStem, needed);
    }
}

/// The bundles that each bundle needs, directly or through another one, as the loader follows no list further.
std::map<std::string, std::set<std::string>>
dependenciesOf(const std::map<std::string, std::vector<std::string>>& filesOfBundles,
               const std::map<std::string, std::string>& contents) {
    std::map<std::string, std::string> bundleOfStem;
    for (const auto& [name, files] : filesOfBundles) {
        // Files that share a stem also share their first folder and thus their bundle, so it does
        // not matter that `try_emplace` keeps the first.
        for (const std::string& file : files)
            bundleOfStem.try_emplace(file.substr(0, file.size() - Paths::extension(file).size()), name);
    }
    std::map<std::string, std::set<std::string>> needs;
    for (const auto& [name, files] : filesOfBundles) {
        // Makes an entry even for a bundle without templates, as `packBundles` looks up every
        // bundle with `at`.
        std::set<std::string>& needed = needs[name];
        for (const std::string& file : files) {
            if (!file.ends_with(Engine::Resources::templateExtension))
                continue;
            // Sprites are found by their names alone, and so are animations: any template may need them.
            for (const std::string_view shared : sharedBundles) {
                // A shared bundle is listed only if this run has files for it, and never as a need
                // of itself.
                if (filesOfBundles.contains(std::string(shared)) && shared != name)
                    needed.emplace(shared);
            }
            addReferencedBundles(ContentNode::decode(contents.at(file), file), name, bundleOfStem, needed);
        }
    }
    // Repeats until a round adds nothing. If a needs b and b needs c, a gains c in one round, and
    // a later round finds nothing new. The sets only grow and hold no more than the known bundles,
    // so this ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [name, needed] : needs) {
            // Goes through a copy, as the loop inside adds to `needed`.
            for (const std::string& dependency : std::vector<std::string>(needed.begin(), needed.end())) {
                for (const std::string& further : needs[dependency]) {
                    // Two bundles may need each other, and this keeps either from listing itself.
                    // The insertion stands before `|| grew` because the other order would skip it
                    // once `grew` is true.
                    if (further != name)
                        grew = needed.insert(further).second || grew;
                }
            }
        }
    }
    return needs;
}

void packBundles(Build& build, const std::map<std::string, std::vector<std::string>>& filesOfBundles) {
    // All files are read up front, since the references must be known before the first bundle's
    // entry is filled in.
    std::map<std::string, std::string> contents;
    for (const auto& [name, files] : filesOfBundles) {
        for (const std::string& file : files)
            contents.emplace(file, Files::readText(Paths::join(build.outputFolder(), file)));
    }
    const std::map<std::string, std::set<std::string>> needs = dependenciesOf(filesOfBundles, contents);

    const std::string folder(AssetBundleProperty::localAssetBundleFolder);
    std::vector<AssetManifestData> assets;
    std::vector<AssetBundleData> bundles;
    for (const auto& [name, files] : filesOfBundles) {
        std::vector<std::pair<std::string, std::string>> packed;
        // Only the manifest's own entry carries the ".bundle" ending; the dependencies and the
        // bundle list use the bare name.
        AssetManifestData entry{name + ".bundle", {}, {}};
        for (const std::string& file : files) {
            packed.emplace_back(file, contents.at(file));
            entry.assetPaths.push_back(assetPathOfFile(file));
        }
        entry.dependencies.assign(needs.at(name).begin(), needs.at(name).end());
        const Bytes bytes = ContentBundle::pack(packed);
        build.write(Paths::join(folder, entry.assetBundle), asText(bytes));
        // Hashes the packed bytes exactly as written, not the files that went into them.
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
