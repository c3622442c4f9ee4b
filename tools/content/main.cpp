/*
 * Runs the compiler from the command line, either to build the packaged folder from source roots
 * or to publish one already built. Errors go to the standard error stream and make the exit code
 * 1.
 */
#include "content/build.h"
#include "content/publish.h"

#include <exception>
#include <fmt/core.h>
#include <string_view>

namespace {

int compile(int argc, char** argv) {
    ContentTools::Build build({argv + 2, argv + argc}, argv[1]);
    ContentTools::compileContent(build);
    // Attempted, so that a failure to delete or save joins the errors printed below.
    build.attempt([&] { build.finish(); });

    const std::vector<std::string> errors = build.errors();
    for (const std::string& error : errors)
        fmt::print(stderr, "{}\n", error);
    return errors.empty() ? 0 : 1;
}

int publish(int argc, char** argv) {
    using Kind = ContentTools::PublishRequest::Kind;
    ContentTools::PublishRequest request{argv[2], argv[3]};
    if (argc == 6 && (std::string_view(argv[4]) == "--table" || std::string_view(argv[4]) == "--bundle")) {
        request.kind = std::string_view(argv[4]) == "--table" ? Kind::Table : Kind::Bundle;
        request.name = argv[5];
    } else if (argc != 4) {
        fmt::print(stderr, "usage: compile_content publish PACKAGED_DIR CONTENT_DIR [--table NAME | --bundle NAME]\n");
        return 2;
    }
    try {
        ContentTools::publish(request);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "publish: {}\n", error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    // The word is taken as a command first, so an output folder of that name must be given as
    // "./publish".
    if (argc >= 2 && std::string_view(argv[1]) == "publish")
        return publish(argc, argv);
    // The program's name, an output folder and at least one source root.
    if (argc < 3) {
        fmt::print(stderr, "usage: compile_content OUTPUT_FOLDER SOURCE_ROOT...\n"
                           "       compile_content publish PACKAGED_DIR CONTENT_DIR [--table NAME | --bundle NAME]\n");
        return 2;
    }
    return compile(argc, argv);
}
