#pragma once

#include "core/support/log_capture.h"
#include "engine/application.h"
#include "engine/scene/scene.h"
#include "engine/time.h"

#include <gtest/gtest.h>
#include <string>

namespace Engine {

/// Fresh singletons and a windowless engine with its components registered. A test fails if it leaves an error in the
/// log; one that expects errors looks at them and then calls `log.clear()`.
class EngineTest : public testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    WindowlessHost& host();
    ComponentRegistry& registry() { return ComponentRegistry::instance(); }

    void runFrames(int count = 1);
    /// At 60 frames a second, unless the host was told otherwise.
    void runSeconds(double seconds);

    /// Makes `yaml` the template at `path`. It may `use` the game's own templates and those added before.
    void addTemplate(const std::string& path, const std::string& yaml);
    /// An instance of a template written in place. The root is called "Root" unless it has a `name`.
    SceneObject& instantiate(const std::string& yaml, SceneObject* parent = nullptr);
    void addDataAsset(const std::string& path, const std::string& yaml);
    /// Lets the picture workers finish what they were given and takes in their answers, as the next frame would.
    static void awaitPictures();
    /// The scheduling policy of the picture worker that takes the next job, waited for.
    static int policyOfAPictureJob();
    /// Draws the screen now and leaves it as `name`.png in the folder that the environment variable `folderVariable`
    /// names, so that a view can be looked at; does nothing while the variable is unset.
    static void shootScreen(const char* folderVariable, const std::string& name);

    LogCapture log;

private:
    std::vector<std::pair<std::string, std::string>> addedTemplates;
};

} // namespace Engine
