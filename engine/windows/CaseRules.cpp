#include "engine/CaseRules.h"

#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

// The user's locale as Windows keeps it, in a locale object of our own so
// that the host's locale stays as it is. Its wide-character rules hold
// whatever its code page: names are decoded from UTF-8 before folding.
_locale_t CaseRules() {
    static const _locale_t rules = _create_locale(LC_CTYPE, "");
    return rules;
}

} // namespace

char32_t FoldBeyondAscii(char32_t c) {
    const _locale_t rules = CaseRules();
    // wchar_t is 16 bits wide here: what lies beyond stays unfolded.
    if (rules == nullptr || c > static_cast<char32_t>(WCHAR_MAX) || (c >= 0xD800 && c < 0xE000))
        return c;
    return static_cast<char32_t>(_towlower_l(static_cast<wint_t>(c), rules));
}
