#include "engine/CaseRules.h"

#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace {

bool IsUtf8(locale_t locale) {
    const char* codeset = nl_langinfo_l(CODESET, locale);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// The case rules names are folded by: those of the locale the environment
// names for LC_CTYPE, looked up the way setlocale(LC_CTYPE, "") would, but
// into a locale object of our own so that the host's locale stays as it is.
// Names are UTF-8, so a locale of another character set (the C locale among
// them) has no rules for them; C.UTF-8 stands in then. Null only where even
// C.UTF-8 is missing: letters beyond ASCII are not folded at all.
locale_t CaseRules() {
    static const locale_t rules = [] {
        locale_t found = newlocale(LC_CTYPE_MASK, "", locale_t{});
        if (found != locale_t{} && !IsUtf8(found)) {
            freelocale(found);
            found = locale_t{};
        }
        if (found == locale_t{})
            found = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return found;
    }();
    return rules;
}

} // namespace

char32_t FoldBeyondAscii(char32_t c) {
    const locale_t rules = CaseRules();
    // wchar_t may be 16 bits wide elsewhere; leave what does not fit unfolded.
    if (rules == locale_t{} || c > static_cast<char32_t>(WCHAR_MAX))
        return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), rules));
}
