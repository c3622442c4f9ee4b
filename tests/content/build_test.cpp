/*
 * Runs build passes over small source trees in a device's data folder. A test writes sources under
 * in/, hands a pass to run(), which plays it through a fresh Build and returns the errors
 * gathered, and then looks at what lies under out/. Runs within a test share both folders, so the
 * order of edits and runs matters.
 */
#include "content/build.h"

#include "content/templates/template_pass.h"
#include "core/io/files.h"
#include "engine/device/device.h"

#include <gmock/gmock.h>

namespace ContentTools {
namespace {

using namespace ZuEngine;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class BuildTest : public testing::Test {
protected:
    void source(const std::string& path, const std::string& text) { Files::writeText(folder + "/in/" + path, text); }
    bool isPackaged(const std::string& path) const { return Files::exists(folder + "/out/" + path); }

    std::vector<std::string> run(const std::function<void(Build&)>& pass) const {
        Build build({folder + "/in"}, folder + "/out");
        pass(build);
        build.finish();
        return build.errors();
    }

    Engine::Device device;
    std::string folder = device.dataFolder();
};

TEST_F(BuildTest, AStepRunsAgainOnlyAfterAChangeALossOrAFailure) {
    int runs = 0;
    const auto copyNotes = [&](Build& build) {
        for (const SourceFile& file : build.sources("notes", ".yaml")) {
            build.step(file.path, Fingerprint().add(file), [&] {
                ++runs;
                build.write(file.name(), file.readYaml());
            });
        }
    };
    // The comma runs the build first; the exchange then hands back the count and sets it to zero,
    // so each call counts one run alone.
    const auto runsNeeded = [&] { return run(copyNotes), std::exchange(runs, 0); };
    source("notes/a.yaml", "1");
    source("notes/b.yaml", "2");
    EXPECT_EQ(runsNeeded(), 2);
    EXPECT_EQ(runsNeeded(), 0);
    EXPECT_TRUE(isPackaged("a"));

    Files::remove(folder + "/out/a");
    EXPECT_EQ(runsNeeded(), 1);
    source("notes/b.yaml", "[");
    // The count goes up before the broken YAML is read, so a failing step counts too, and it runs
    // again next time though its source has not changed.
    EXPECT_EQ(runsNeeded(), 1);
    EXPECT_EQ(runsNeeded(), 1);

    Files::remove(folder + "/in/notes/b.yaml");
    EXPECT_EQ(runsNeeded(), 0);
    EXPECT_FALSE(isPackaged("b"));
}

TEST_F(BuildTest, PackagesTheTemplatesThatStandAloneAndReportsEveryBadOne) {
    source("templates/Parts/all.yaml", "templates: {Dot: {size: 4}}");
    source("templates/UI/Home.yaml", "use: Parts/Dot");
    EXPECT_THAT(run(compileTemplates), IsEmpty());
    EXPECT_TRUE(isPackaged("UI/Home.template"));
    EXPECT_FALSE(isPackaged("Parts/Dot.template"));

    source("templates/UI/A.yaml", "\nanchor: middle");
    source("templates/UI/B.yaml", "use: Parts/Dots");
    EXPECT_THAT(run(compileTemplates), ElementsAre(HasSubstr("UI/A.yaml:2: there is no anchor 'middle'"),
                                                   HasSubstr("UI/B.yaml:1: there is no template 'Parts/Dots'")));
}

} // namespace
} // namespace ContentTools
