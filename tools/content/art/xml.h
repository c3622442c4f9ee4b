#pragma once

#include "content/yaml.h"

#include <map>
#include <string>
#include <vector>

namespace ContentTools {

/// An element of an XML document. Text between elements is dropped.
struct XmlElement {
    /// Empty when it has no such attribute.
    std::string attribute(const std::string& key) const;
    [[noreturn]] void fail(const std::string& reason) const;

    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlElement> children;
    SourceLocation location;
};

/// The root element. Malformed text throws a `ContentError`.
XmlElement parseXml(const std::string& text, const std::string& fileName);

} // namespace ContentTools
