/*
 * Builds scene objects from YAML text and checks the fields, references, includes and error
 * messages that come out of it. The fixture registers two component classes and lays down
 * Parts/Card, a template with parameters and slots that the include tests build on. Most results
 * pass through outline(), which flattens an object tree into one line, so that an expected tree
 * can be written as a string. The last tests turn to loading itself: failed loads, documents kept
 * in decoded form and damaged bytes.
 */
#include "engine/support/engine_test.h"

#include "content/yaml.h"
#include "core/containers/ordered_map.h"
#include "core/enum_names.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/scene/component_class.h"
#include "engine/scene/event_list.h"

#include <boost/describe.hpp>
#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The values are separate bits, so a list of names can be combined: [Left, Right] reads as 1 | 2 =
// 3, which has no enumerator of its own.
enum class Side { Left = 1, Right = 2 };
BOOST_DESCRIBE_ENUM(Side, Left, Right)

/// Named by a table, with names that are no identifiers.
enum class Weather { Clear, Rain = 4 };
// The unnamed parameter only selects the overload for this enum. The entries are static because
// the returned span does not own them and must outlive the call.
std::span<const ZuEngine::EnumEntry> enumTable(Weather) {
    static constexpr ZuEngine::EnumEntry entries[] = {{Weather::Clear, "clear sky"}, {Weather::Rain, "heavy rain"}};
    return entries;
}

// Link holds a handle to Gadget and Gadget holds a list of Link, so one of them has to be declared
// ahead.
class Gadget;

struct Link {
    Handle<Gadget> gadget;
    // The eight bits set the range that content may use: 200 is read, 256 is refused.
    std::uint8_t weight = 1;
};
BOOST_DESCRIBE_STRUCT(Link, (), (gadget, weight))

class Labelled : public Component {
public:
    const std::string& label() const { return label_; }
    void setLabel(const std::string& text) { label_ = text; }

private:
    // Shows up in outlines as "=none" wherever a Labelled was made without a label.
    std::string label_ = "none";

    // Content writes this field as "label", without the trailing underscore. The action below is
    // what event lists call by name, as in B/Note.setLabel(...).
    ENGINE_FIELDS(Component, label_)
    ENGINE_ACTIONS(Component, setLabel)
};

// Being a Labelled, it is also found by getComponent<Labelled>(), so outline() prints the label of
// a Gadget too.
class Gadget final : public Labelled {
public:
    Side side = Side::Left;
    Weather weather = Weather::Clear;
    Color color;
    Curve curve;
    std::optional<Vec2> offset;
    OrderedMap<Side, float> speeds;
    std::vector<Link> links;
    Handle<SceneObject> object;
    std::shared_ptr<const Link> settings;
    EventList onUse;

    // Naming Labelled as the base lets content set the inherited label next to the fields listed
    // here.
    ENGINE_FIELDS(Labelled, side, weather, color, curve, offset, speeds, links, object, settings, onUse)
};

class TemplateTest : public EngineTest {
protected:
    // With title T alone, note becomes "T!" and Badge is left out, because badge is null. Children
    // given by an including template land in Body after Note, and those given as footer land in
    // Footer. Changing this card changes the expected outlines of several tests.
    TemplateTest() {
        registry().add<Labelled, Gadget>();
        addTemplate("Parts/Card", R"(
            params: {title: required, badge: ~, note: "${title}!"}
            size: [100, 50]
            Gadget: {label: $title, color: $badge, object: Note}
            children:
              Badge: {if: $badge}
              Body: {slot: children, children: {Note: {Labelled: {label: $note}}}}
              Footer: {slot: footer}
        )");
    }

    /// Names, with labels after '=' and children in brackets.
    static std::string outline(const SceneObject& object) {
        // Null for an object without a Labelled, which then prints as its bare name: "Body", but
        // "Note=T!".
        const Labelled* labelled = object.getComponent<Labelled>();
        std::string text = object.name() + (labelled ? "=" + labelled->label() : "");
        // The first child opens the bracket and later ones follow a space; the closing bracket is
        // added only if there were children, as in "Root(A B)".
        for (const SceneObject* child : object.children())
            text += (child == object.children().front() ? "(" : " ") + outline(*child);
        return object.children().empty() ? text : text + ")";
    }
};

TEST_F(TemplateTest, ReadsEveryKindOfField) {
    addDataAsset("colors", "mint: '00ff80'");
    addDataAsset("Settings/Heavy", "weight: 200");
    // The object belongs to the scene, not to this expression, so the reference stays good for the
    // checks below.
    const Gadget& gadget = *instantiate(R"(
        Gadget:
          label: 1.10
          side: [Left, Right]
          weather: " heavy rain "
          color: mint/0.5
          curve: [[0, 2], [1, 4, in]]
          offset: 3
          speeds: {Right: 2.5}
          settings: Settings/Heavy
    )")
                                .getComponent<Gadget>();
    // Read as a number, the unquoted text would lose its last zero.
    EXPECT_EQ(gadget.label(), "1.10");
    EXPECT_EQ(gadget.side, Side(3));
    // The spaces around the quoted name are dropped before it is looked up; the one inside it
    // counts.
    EXPECT_EQ(gadget.weather, Weather::Rain);
    EXPECT_EQ(gadget.color, Color::rgb(0x00ff80, 0.5f));
    // The "in" easing is quadratic here: 2 + (4 - 2) * 0.5 * 0.5 = 2.5, where a straight line
    // would give 3.
    EXPECT_EQ(gadget.curve.evaluate(0.5f), 2.5f);
    EXPECT_EQ(gadget.offset, Vec2(3));
    EXPECT_EQ(*gadget.speeds.find(Side::Right), 2.5f);
    EXPECT_EQ(gadget.settings->weight, 200);
}

TEST_F(TemplateTest, ReferencesLeadToTheNearestObjectOfTheSameCopy) {
    // The suffix in "Gadget#other" allows a second Gadget on one object, and "#2" counts from one,
    // so it means index 1 of getComponents(). The path B/Note may skip Body in between.
    SceneObject& first = instantiate(R"(
        Gadget:
          links: [{gadget: B}, {gadget: ".:Gadget#2"}]
          onUse: [B/Note.setLabel(used. Once), A.setActive(false)]
        Gadget#other:
        children:
          A: {use: Parts/Card, title: a}
          B: {use: Parts/Card, title: b}
    )");
    // Checking a copy shows that references were carried over to the new objects instead of still
    // pointing into the first.
    SceneObject& second = first.instantiate();
    const Gadget& gadget = *second.getComponent<Gadget>();
    EXPECT_EQ(gadget.links[0].gadget.get(), second.find("B")->getComponent<Gadget>());
    EXPECT_EQ(gadget.links[1].gadget.get(), second.getComponents<Gadget>()[1]);
    // A and B each contain a Note; the gadget of B has to take its own.
    EXPECT_EQ(gadget.links[0].gadget->object.get(), second.find("B/Body/Note"));

    // The argument "used. Once" holds a dot and a space, which must not be taken for the end of
    // the target or of the argument.
    gadget.onUse.invoke();
    EXPECT_EQ(outline(*second.find("B/Body")), "Body(Note=used. Once)");
    EXPECT_FALSE(second.find("A")->activeSelf());
    EXPECT_TRUE(first.find("A")->activeSelf());
}

TEST_F(TemplateTest, TemplatesMayReferToEachOtherAndStayDormant) {
    addTemplate("Arrow", "Gadget: {label: arrow, object: '@Bow'}");
    addTemplate("Bow", "Gadget: {links: [{gadget: '@Arrow'}]}");
    const Handle<Gadget> arrow = Scene::instance().load("Bow").getComponent<Gadget>()->links[0].gadget;
    EXPECT_FALSE(arrow->isCreated());
    // Compares addresses: the reference and a later load must lead to the same template object.
    EXPECT_EQ(arrow->object.get(), &Resources::instance().loadTemplate("Bow"));

    // Instantiating a component copies the object it sits on and returns the matching component of
    // the copy, which is awake unlike the template.
    const Gadget& shot = Engine::instantiate(*arrow);
    EXPECT_TRUE(shot.isActiveAndEnabled());
    EXPECT_EQ(shot.label(), "arrow");
    EXPECT_TRUE(Scene::instance().unload("Bow"));
    runFrames();
    // With Bow unloaded, the shot is the only root left, so the dormant templates are not among
    // the roots.
    EXPECT_THAT(Scene::instance().roots(), ElementsAre(&shot.sceneObject()));
}

TEST_F(TemplateTest, IncludesTakeParametersOverridesAndChildren) {
    // "$$" stands for a plain dollar sign. Removing the Gadget takes the label of Root with it. In
    // the "each" case the index starts at 0, and the second item has no x, so its label keeps the
    // default: "b1=none".
    const std::pair<const char*, const char*> cases[] = {
        {"{use: Parts/Card, title: T}", "Root=T(Body(Note=T!) Footer)"},
        {"{use: Parts/Card, title: T, badge: f00, note: $$5}", "Root=T(Badge Body(Note=$5) Footer)"},
        {"{use: Parts/Card, title: T, children: {X: }, footer: [Y: , Y: ]}", "Root=T(Body(Note=T! X) Footer(Y Y))"},
        {"{use: Parts/Card, title: T, Gadget: remove, override: {Footer: remove, Note: {Labelled: {label: n}}}}",
         "Root(Body(Note=n))"},
        {"children: {'${item.id}${index}': {each: [{id: a, x: 1}, {id: b}], Labelled: {label: $item.x}}}",
         "Root(a0=1 b1=none)"},
        {"children: {A: &a {Labelled: , name: N}, B: {<<: *a, name: M}, C: {unless: true}}", "Root(N=none M=none)"},
    };
    for (const auto& [yaml, expected] : cases)
        EXPECT_EQ(outline(instantiate(yaml)), expected) << yaml;
}

TEST_F(TemplateTest, TheSlotsOfAnInnerIncludeAreNotTheOuterOnes) {
    // X goes to the root of the shelf, since the "children" slot in the card's Body belongs to the
    // inner include. Only the override of Card can fill that one, which puts Y beside Note.
    addTemplate("Parts/Shelf", "children: {Card: {use: Parts/Card, title: c}}");
    EXPECT_EQ(outline(instantiate("{use: Parts/Shelf, children: {X: }, override: {Card: {children: {Y: }}}}")),
              "Root(Card=c(Body(Note=c! Y) Footer) X)");
}

TEST_F(TemplateTest, BadContentIsRefusedWithFileLineAndReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"size: [1, 2", "malformed YAML"},
        {"active: false", "the key 'active' is given twice"},
        {"Gadgit:", "unknown component 'Gadgit' (did you mean 'Gadget'?)"},
        {"Gadget: {lable: x}", "Gadget has no field 'lable' (did you mean 'label'?)"},
        {"Gadget: {side: Up}", "'Up' is not a Side"},
        {"Gadget: {side: left}", "'left' is not a Side"},
        {"Gadget: {weather: Rain}", "'Rain' is not a Weather"},
        {"Gadget: {offset: far}", "expected a number"},
        {"Gadget: {links: [{weight: 256}]}", "256 is not between 0 and 255"},
        {"Gadget: {object: Nobody}", "the reference 'Nobody' leads to no object"},
        {"Gadget: {object: '@Nothing'}", "there is no template 'Nothing'"},
        {"Gadget: {settings: ../outside}", "'../outside.data' is not among the packaged content"},
        {"Gadget: {onUse: .explode}", "no component of 'Root' has the action 'explode'"},
        {"children: [A: , A: , B: {Gadget: {object: A}}]", "'A' could mean more than one object"},
        {"children: {A: , B: {Gadget: {links: [{gadget: A}]}}}", "'A' has no Gadget"},
        {"children: {A: {use: Inline/Root}}", "include cycle: Inline/Root -> Inline/Root"},
        {"use: Parts/Card", "Parts/Card needs the parameter 'title'"},
        {"ancor: top", "'ancor' is no property"},
        {"size: $big", "there is no parameter 'big'"},
    };
    for (const auto& [line, reason] : cases) {
        const std::string text = std::string("active: true\n") + line;
        EXPECT_THAT([&] { instantiate(text); },
                    ThrowsMessage<ContentError>(HasSubstr(std::string("Inline/Root.yaml:2: ") + reason)));
    }
}

TEST_F(TemplateTest, AFailedLoadLeavesNothingHalfLoadedBehind) {
    addTemplate("Good", "Gadget: {object: '@Bad'}");
    addTemplate("Bad", "Gadget: {object: '@Good', side: Up}");
    // Each template refers to the other. If the first failure left a Good behind, the second load
    // would return it without throwing.
    EXPECT_THROW(Resources::instance().loadTemplate("Bad"), ContentError);
    EXPECT_THROW(Resources::instance().loadTemplate("Good"), ContentError);
}

TEST_F(TemplateTest, ADocumentDecodedAheadIsLoadedInPlaceOfTheFileUntilTheFileChanges) {
    Resources& resources = Resources::instance();
    addTemplate("Decoded", "Gadget: {label: decoded}");
    // Decodes the bytes of Decoded under another file's name, so the label tells which origin was
    // used: "decoded" for the kept document, "file" for the file.
    const auto decoded = [&](const std::string& file) {
        return ContentNode::decode(resources.readBytes("Decoded.template"), file);
    };
    // Each path is loaded only once in this test, because a template that is already loaded would
    // be handed back as it is.
    const auto labelOf = [&](const std::string& path) {
        return resources.loadTemplate(path).getComponent<Gadget>()->label();
    };
    addTemplate("Ahead", "Gadget: {label: file}");
    resources.keepDocument("Ahead.template", decoded("Ahead.template"));
    EXPECT_EQ(labelOf("Ahead"), "decoded");

    // Kept before the file was laid down anew, it is no longer what the file holds.
    resources.keepDocument("Changed.template", decoded("Changed.template"));
    addTemplate("Changed", "Gadget: {label: file}");
    EXPECT_EQ(labelOf("Changed"), "file");

    // A source that comes or goes drops what is kept of the files that it has, and only that.
    struct Laid final : IFileSource {
        bool has(const std::string& file) const override { return file == "Under.template"; }
        std::string read(const std::string&) const override { return bytes; }
        std::vector<std::string> files() const override { return {"Under.template"}; }
        std::string bytes;
    };
    for (const std::string path : {"Beside", "Under", "Left"})
        addTemplate(path, "Gadget: {label: file}");
    const auto laid = std::make_shared<Laid>();
    // Copied before the source is added, so that the source serves the same text as the file and
    // its label reads "file".
    laid->bytes = resources.readBytes("Under.template");
    resources.keepDocument("Beside.template", decoded("Beside.template"));
    resources.keepDocument("Under.template", decoded("Under.template"));
    resources.addSource(laid);
    EXPECT_EQ(labelOf("Beside"), "decoded");
    EXPECT_EQ(labelOf("Under"), "file");
    // Kept only after the source was added; removing a source that has just Under.template must
    // leave it alone.
    resources.keepDocument("Left.template", decoded("Left.template"));
    resources.removeSource(laid.get());
    EXPECT_EQ(labelOf("Left"), "decoded");
}

TEST_F(TemplateTest, EveryDamagedByteIsNoticed) {
    const std::string bytes = ContentTools::parseYaml("{name: A, children: [{name: B}]}", "a.yaml").encode();
    // Undamaged bytes must survive the round trip unchanged, or the failures below would prove
    // nothing.
    EXPECT_EQ(ContentNode::decode(bytes, "a").encode(), bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string flipped = bytes;
        flipped[i] ^= 0x40;
        // The flip changes one bit of byte i, and the cut keeps the i bytes before it, from an
        // empty file up to one byte short of the whole.
        for (const std::string& damaged : {flipped, bytes.substr(0, i)}) {
            Resources::instance().mount("A.template", damaged);
            EXPECT_THAT([] { Resources::instance().loadTemplate("A"); },
                        ThrowsMessage<ContentError>(HasSubstr("'A.template' is damaged")));
        }
    }
}

} // namespace
} // namespace Engine
