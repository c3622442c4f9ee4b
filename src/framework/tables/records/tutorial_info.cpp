/*
 * Looks up tutorials by a type and an id, where the id may be given as a tutorial state. The state
 * overloads turn the enumerator's name into the id and pass it to the lookups by text, so renaming
 * an enumerator changes which rows are found.
 */
#include "framework/tables/records/tutorial_info.h"

#include "core/enum_names.h"
#include "core/hash.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

namespace ZuGameEngine {

std::size_t TutorialInfoKey::hash() const {
    // Covers both parts of the key, so tutorials of one type with different ids can spread over
    // the buckets.
    return hashOf(type, id);
}

TutorialInfoKey TutorialInfoKey::parse(std::string_view text) {
    // "intro_start" becomes type "intro" and id "start". A text without "_" cannot be divided and
    // is refused.
    if (text.find('_') == text.npos) {
        throwError<FormatException>("Invalid tutorial key: " + std::string(text));
    }
    return {before(text, '_'), after(text, '_')};
}

const TutorialInfo* TutorialInfo::Manager::get(const std::string& type, TutorialStateID state) const {
    return get(type, enumToString(state));
}

const TutorialInfo* TutorialInfo::Manager::tryGetValue(const std::string& type, TutorialStateID state) const {
    return tryGetValue(type, enumToString(state));
}

bool TutorialInfo::Manager::containsKey(const std::string& type, TutorialStateID state) const {
    return tryGetValue(type, state) != nullptr;
}

} // namespace ZuGameEngine
