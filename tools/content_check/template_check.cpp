/*
 * Loads every template into real objects, fills in their fields and lets their components check
 * themselves against the catalogues. One Checker serves the whole run: `current` points to the
 * source of the component being checked, so that a bad name can be traced to a line, and the
 * problems gather in a set, which sorts them and drops repeats. An exception while a template
 * loads becomes a problem as well, and the run goes on with the next template.
 */
#include "content_check/template_check.h"

#include "core/text/localization_key.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/content/template_loader.h"
#include "engine/scene/scene.h"

#include <fmt/core.h>
#include <set>

namespace ContentTools {
namespace {

using namespace Engine;

/// The field, however deep, that holds exactly this text.
const ContentNode* findText(const ContentNode& node, const std::string& text) {
    if (node.isScalar())
        return node.asString() == text ? &node : nullptr;
    // Depth first, so where several fields hold the same text, the first one in document order is
    // answered.
    for (const ContentNode& child : node.isList() ? node.items() : node.entries()) {
        if (const ContentNode* found = findText(child, text))
            return found;
    }
    return nullptr;
}

class Checker final : public ContentCheck {
public:
    explicit Checker(const Catalogues& catalogues) : catalogues(catalogues) {}

    void checkTemplate(const std::string& path) {
        bool isSound = true;
        // The loader is given this too, so a problem that it hands over without throwing also
        // rules out the component checks.
        const auto note = [&](const Exception& error) {
            problems.insert(error.message());
            isSound = false;
        };
        try {
            TemplateLoader loader(Resources::instance().readDocument(path + std::string(Resources::templateExtension)),
                                  note);
            // The objects stay usable until destroyPending() below. Asking for their end before
            // the fields are read means that no later exception can skip it.
            loader.createObjects().destroy();
            loader.readFields();
            // Components with fields missing would only complain about what has been reported already.
            if (isSound) {
                for (const auto& [component, source] : loader.components())
                    checkComponent(*component, *source);
            }
        } catch (const Exception& error) {
            note(error);
        }
        Scene::instance().destroyPending();
    }

    void require(Kind kind, const std::string& name) override {
        // Indexed by the value of Kind, so the order here has to follow that enum.
        constexpr const char* kindNames[] = {"text", "sound", "sprite", "template"};
        const auto catalogue = catalogues.find(kind);
        if (name.empty() || catalogue == catalogues.end() || catalogue->second(name))
            return;
        // Components pass a name without its field, so the field is found by its value. A name
        // that stands nowhere in the source is reported at the component itself.
        const ContentNode* field = findText(*current, name);
        report(field ? *field : *current, fmt::format("there is no {} '{}'", kindNames[static_cast<int>(kind)], name));
    }

    void fail(const std::string& reason) override { report(*current, reason); }

    std::set<std::string> problems;

private:
    void checkComponent(Component& component, const ContentNode& source) {
        current = &source;
        for (const Field& field : component.componentType().fields()) {
            if (field.type->id == typeid(LocalizationKey))
                require(Kind::TextKey, component.findField(field.name).as<LocalizationKey>()->key);
        }
        try {
            // A ContentError brings its own location and is kept as it is; the other exceptions
            // get the component's.
            component.checkContent(*this);
        } catch (const ContentError& error) {
            problems.insert(error.message());
        } catch (const Exception& error) {
            fail(error.message());
        }
    }

    void report(const ContentNode& node, const std::string& reason) {
        problems.insert(ContentError(node.location(), reason).message());
    }

    const Catalogues& catalogues;
    // Set by checkComponent before anything can call require or fail, as both dereference it.
    const ContentNode* current = nullptr;
};

} // namespace

std::vector<std::string> checkTemplates(const std::vector<std::string>& paths, const Catalogues& catalogues) {
    Checker checker(catalogues);
    for (const std::string& path : paths)
        checker.checkTemplate(path);
    // The order is that of the text, not of the line numbers: "a:10: x" comes before "a:9: x".
    return {checker.problems.begin(), checker.problems.end()};
}

} // namespace ContentTools
