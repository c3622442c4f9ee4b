#pragma once

#include "content/yaml.h"

#include <map>
#include <string>
#include <vector>

namespace ContentTools {

/// The templates as they are written (docs/content.md), and their translation into the plain trees that the engine's
/// `TemplateLoader` reads: includes, parameters, conditions and repeats worked in, anchors turned into numbers.
class TemplateLibrary {
public:
    /// Adds the template, or the several templates, of the file that `name` stands for.
    void add(const std::string& name, ContentNode document);
    /// Adds those templates of `other` whose names are still free.
    void addMissing(const TemplateLibrary& other) { sources.insert(other.sources.begin(), other.sources.end()); }
    /// All but those that exist only to be included.
    std::vector<std::string> standaloneNames() const;
    /// Throws a `ContentError`. May be called from several threads.
    ContentNode compile(const std::string& name) const;

private:
    std::map<std::string, ContentNode> sources;
};

} // namespace ContentTools
