/*
 * Reads the template files in parallel, adds them one by one to a library, and compiles the
 * standalone templates in parallel once all are in.
 */
#include "content/templates/template_pass.h"

#include "content/build.h"
#include "content/templates/template_library.h"
#include "engine/content/resources.h"

namespace ContentTools {

void compileTemplates(Build& build) {
    const std::vector<SourceFile> files = build.sources("templates", ".yaml");
    std::vector<std::optional<ContentNode>> documents(files.size());
    build.parallelFor(files.size(), [&](std::size_t i) { documents[i] = files[i].readYaml(); });

    TemplateLibrary library;
    bool isWhole = true;
    // `&=` does not short-circuit, so after a bad file the rest are still tried and can bring up
    // their own complaints.
    for (std::size_t i = 0; i < files.size(); ++i)
        isWhole &= documents[i] && build.attempt([&] { library.add(files[i].name(), std::move(*documents[i])); });
    if (!isWhole) // every user of a missing template would only repeat the complaint
        return;

    const std::vector<std::string> names = library.standaloneNames();
    build.parallelFor(names.size(), [&](std::size_t i) {
        build.write(names[i] + std::string(Engine::Resources::templateExtension), library.compile(names[i]));
    });
}

} // namespace ContentTools
