#include "content/build.h"

#include <fmt/core.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fmt::print(stderr, "usage: compile_content OUTPUT_FOLDER SOURCE_ROOT...\n");
        return 2;
    }
    ContentTools::Build build({argv + 2, argv + argc}, argv[1]);
    ContentTools::compileContent(build);
    build.attempt([&] { build.finish(); });

    const std::vector<std::string> errors = build.errors();
    for (const std::string& error : errors)
        fmt::print(stderr, "{}\n", error);
    return errors.empty() ? 0 : 1;
}
