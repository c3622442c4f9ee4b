/*
 * Registers a component class, adds templates with faults in them and compares the problems found
 * with the lines they belong to. The checker gets one predicate per kind of name, and the
 * component says which field must satisfy it. Problems come out by file, so Fields precedes Names
 * although it was passed later.
 */
#include "content_check/template_check.h"

#include "core/text/localization_key.h"
#include "engine/scene/component_class.h"
#include "engine/support/engine_test.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

class Bell final : public Component {
    // Only the sound is required by hand; the title is checked all the same, as the report for
    // 'missing' shows.
    void checkContent(ContentCheck& check) const override { check.require(ContentCheck::Kind::Sound, sound); }

    std::string sound;
    LocalizationKey title;

    ENGINE_FIELDS(Component, sound, title)
};

using TemplateCheckTest = EngineTest;

TEST_F(TemplateCheckTest, ReportsEveryProblemOnceAtItsOwnLine) {
    registry().add<Bell>();
    // Bell#silent sets neither field, and an empty name is not reported although isKnown would
    // refuse it.
    addTemplate("Good", "{Bell: {sound: known, title: known}, Bell#silent: }");
    addTemplate("Names", "Bell:\n  sound: dong\n  title: missing");
    addTemplate("Fields", "Gong:\nBell: {pitch: 3}");
    // Again takes over the faults of Fields, which are still reported once, under Fields.yaml.
    addTemplate("Again", "use: Fields");
    const auto isKnown = [](const std::string& name) { return name == "known"; };

    EXPECT_THAT(
        ContentTools::checkTemplates({"Good", "Names", "Fields", "Again"},
                                     {{ContentCheck::Kind::Sound, isKnown}, {ContentCheck::Kind::TextKey, isKnown}}),
        testing::ElementsAre(testing::StartsWith("Fields.yaml:1: unknown component 'Gong'"),
                             testing::StartsWith("Fields.yaml:2: Bell has no field 'pitch'"),
                             "Names.yaml:2: there is no sound 'dong'", "Names.yaml:3: there is no text 'missing'"));
}

} // namespace
} // namespace Engine
