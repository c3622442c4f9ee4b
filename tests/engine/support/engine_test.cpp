/*
 * Builds a fresh engine around each test and tears it down again, with helpers that step frames,
 * mount content written in the test and wait for the picture workers. Templates go from YAML text
 * through a library, which compiles them, into the mounted resources, from where they are loaded
 * like other content. The game's own templates are read from disk once and shared by the tests of
 * a process.
 */
#include "engine/support/engine_test.h"

#include "content/templates/template_library.h"
#include "core/destroy_singletons.h"
#include "core/io/files.h"
#include "core/threading/main_thread.h"
#include "engine/components.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"

#include <atomic>
#include <cmath>
#include <gmock/gmock.h>
#include <memory>

#include <pthread.h>
#include <sched.h>

namespace Engine {
namespace {

using ContentTools::parseYaml;
using ContentTools::TemplateLibrary;

TemplateLibrary readGameTemplates() {
    TemplateLibrary library;
    const std::string folder = TEMPLATE_SOURCE_FOLDER "/";
    for (const std::string& path : Files::listFiles(TEMPLATE_SOURCE_FOLDER, true)) {
        // The name is the path below the folder without its extension, so "Menu/Shop.yaml" becomes
        // "Menu/Shop".
        const std::string name = path.substr(folder.size());
        if (name.ends_with(".yaml"))
            library.add(name.substr(0, name.rfind('.')), parseYaml(Files::readText(path), path));
    }
    return library;
}

const TemplateLibrary& gameTemplates() {
    // A function's static and not a singleton of the engine, so it outlives the teardown between
    // tests.
    static const TemplateLibrary library = readGameTemplates();
    return library;
}

} // namespace

EngineTest::EngineTest() {
    destroySingletons();
    MainThreadUtils::captureEngineThreadInfo();
    Application::instance();
    registerEngineComponents(registry());
}

EngineTest::~EngineTest() {
    Application::instance().shutDown();
    destroySingletons();
    // Checked last, so that errors logged while the engine shuts down fail the test too.
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

void EngineTest::awaitPictures() {
    // The order matters: only when the workers are idle have all their answers been queued for
    // this thread to drain.
    PictureWorkers::waitUntilIdle();
    MainThreadUtils::drain();
}

int EngineTest::policyOfAPictureJob() {
    // Shared and atomic because a worker writes it while this thread holds it too; -1 stands until
    // the job has run.
    auto policy = std::make_shared<std::atomic<int>>(-1);
    PictureWorkers::instance().submit(
        [policy] {
            int ownPolicy = -1;
            sched_param parameters{};
            pthread_getschedparam(pthread_self(), &ownPolicy, &parameters);
            *policy = ownPolicy;
            return Bitmap(1, 1);
        },
        [](const Bitmap&) {});
    awaitPictures();
    return policy->load();
}

void EngineTest::shootScreen(const char* folderVariable, const std::string& name) {
    const char* folder = std::getenv(folderVariable);
    if (!folder)
        return;
    Application::instance().drawNow();
    const auto size = Application::instance().host().screenSize();
    Files::writeText(Paths::join(folder, name + ".png"), encodePng(Renderer::instance().screenshot(size.x, size.y)));
}

WindowlessHost& EngineTest::host() {
    return dynamic_cast<WindowlessHost&>(Application::instance().host());
}

void EngineTest::runFrames(int count) {
    for (int frame = 0; frame < count; ++frame)
        Application::instance().runFrame();
}

void EngineTest::runSeconds(double seconds) {
    // Rounds up to whole frames. The small allowance keeps a division that lands just above a
    // whole number from adding a frame: 0.6 s at 60 frames a second is 36 frames, not 37.
    runFrames(static_cast<int>(std::ceil(seconds / host().frameDuration() - 1e-6)));
}

void EngineTest::addTemplate(const std::string& path, const std::string& yaml) {
    // A path added again replaces its earlier text, which is what lets `instantiate` use one path
    // for every call.
    std::erase_if(addedTemplates, [&](const auto& added) { return added.first == path; });
    addedTemplates.emplace_back(path, yaml);
    TemplateLibrary library;
    for (const auto& [name, text] : addedTemplates)
        library.add(name, parseYaml(text, name + ".yaml"));
    const std::vector<std::string> standalone = library.standaloneNames();
    // A template that cannot stand alone is not mounted, but its text stays in the list for later
    // templates to use.
    if (std::find(standalone.begin(), standalone.end(), path) == standalone.end())
        return;
    if (yaml.find("use:") != std::string::npos)
        library.addMissing(gameTemplates());
    Resources::instance().mount(path + std::string(Resources::templateExtension), library.compile(path).encode());
}

SceneObject& EngineTest::instantiate(const std::string& yaml, SceneObject* parent) {
    addTemplate("Inline/Root", yaml);
    return Resources::instance().loadTemplate("Inline/Root").instantiate(parent);
}

void EngineTest::addDataAsset(const std::string& path, const std::string& yaml) {
    Resources::instance().mount(path + std::string(Resources::dataExtension), parseYaml(yaml, path + ".yaml").encode());
}

} // namespace Engine
