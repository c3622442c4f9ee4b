#pragma once

namespace ContentTools {

class Build;

/// Packages every template under templates/ that can stand by itself, with its includes worked in.
void compileTemplates(Build& build);

} // namespace ContentTools
