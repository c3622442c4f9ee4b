/*
 * Builds a tree of elements from XML text through expat's callbacks. Each start tag pushes an
 * element on a stack, and each end tag moves the top one into the children of the one below it.
 * The root stays on the stack, from where `parseXml` takes it after a successful parse.
 */
#include "content/art/xml.h"

#include "engine/content/content_error.h"

#include <expat.h>

namespace ContentTools {
namespace {

struct TreeBuilder {
    SourceLocation here() const { return {file.file, static_cast<int>(XML_GetCurrentLineNumber(parser))}; }

    static void onStart(void* builder, const char* name, const char** attributes) {
        auto& self = *static_cast<TreeBuilder*>(builder);
        XmlElement& element = self.open.emplace_back(XmlElement{.name = name, .location = self.here()});
        // Expat lists names and values in turn and ends the list with a null.
        for (; *attributes; attributes += 2)
            element.attributes.emplace(attributes[0], attributes[1]);
    }

    static void onEnd(void* builder, const char*) {
        auto& open = static_cast<TreeBuilder*>(builder)->open;
        // The root has no parent to move into.
        if (open.size() == 1)
            return;
        open[open.size() - 2].children.push_back(std::move(open.back()));
        open.pop_back();
    }

    XML_Parser parser;
    SourceLocation file;
    std::vector<XmlElement> open;
};

} // namespace

void XmlElement::fail(const std::string& reason) const {
    throw ContentError(location, reason);
}

std::string XmlElement::attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? "" : found->second;
}

XmlElement parseXml(const std::string& text, const std::string& fileName) {
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                              XML_ParserFree);
    TreeBuilder builder{parser.get(), SourceLocation::in(fileName), {}};
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), TreeBuilder::onStart, TreeBuilder::onEnd);
    // On failure the parser still knows the line it stopped at, which `here` reads.
    if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), true) != XML_STATUS_OK)
        throw ContentError(builder.here(), XML_ErrorString(XML_GetErrorCode(parser.get())));
    // Well-formed XML has exactly one root, so the stack is not empty here.
    return std::move(builder.open.front());
}

} // namespace ContentTools
