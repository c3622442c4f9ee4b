#pragma once

#include "content_check/template_check.h"

namespace ContentTools {

/// Whether the installed tables hold a text of that key.
bool isTextKey(const std::string& key);

/// Checks the texts, sprites, sounds, templates and commands that the tables name, as the table compiler listed them.
/// Answers all problems, each as "file:line: reason".
std::vector<std::string> checkTableUses(const Catalogues& catalogues);

} // namespace ContentTools
