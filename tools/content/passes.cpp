/*
 * Runs the passes in turn, each attempted by itself so that one run gathers the errors of all, and
 * packs the bundles only if there were none.
 */
#include "content/art/art_pass.h"
#include "content/build.h"
#include "content/bundles.h"
#include "content/data_assets.h"
#include "content/fonts.h"
#include "content/sounds.h"
#include "content/tables/table_pass.h"
#include "content/templates/template_pass.h"

namespace ContentTools {

void compileContent(Build& build) {
    const auto run = [&](void (*pass)(Build&)) { build.attempt([&] { pass(build); }); };
    run(compileArt);
    run(compileSounds);
    run(compileDataAssets);
    run(compileFonts);
    run(compileTables);
    run(compileTemplates);
    // Packs what the passes above wrote.
    if (build.errors().empty())
        run(compileBundles);
}

} // namespace ContentTools
