/*
 * Accepts a character whose general category, by HarfBuzz's default Unicode functions, is a letter
 * category or decimal digit; a combining mark or a Roman numeral sign such as U+2167 is refused.
 */
#include "engine/text/unicode.h"

#include <hb.h>

namespace Engine {

bool isLetterOrDigit(char32_t codePoint) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), codePoint)) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER: return true;
    default: return false;
    }
}

} // namespace Engine
