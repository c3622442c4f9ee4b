/*
 * Packages each YAML document under data/ on its own, so that one failure does not stop the rest,
 * and the top-level `colors.yaml` after checking its colours.
 */
#include "content/data_assets.h"

#include "content/build.h"
#include "engine/content/resources.h"

namespace ContentTools {

void compileDataAssets(Build& build) {
    const std::string extension(Engine::Resources::dataExtension);
    for (const SourceFile& file : build.sources("data", ".yaml"))
        build.attempt([&] { build.write(file.name() + extension, file.readYaml()); });

    for (const SourceFile& file : build.sources("", "colors.yaml")) {
        // `sources` matches by ending, so "art/colors.yaml" turns up here too.
        if (file.path != "colors.yaml")
            continue;
        const ContentNode colors = file.readYaml();
        for (const ContentNode& color : colors.entries())
            build.attempt([&] { color.asColor(); });
        build.write("colors" + extension, colors);
    }
}

} // namespace ContentTools
