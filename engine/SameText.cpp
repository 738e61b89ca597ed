#include "SameText.h"

#include "engine/CaseRules.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr char32_t AsciiLower(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
}

// ASCII is folded by hand: a locale such as Turkish would otherwise turn "I"
// into a dotless i and break plain ASCII names.
char32_t FoldLocale(char32_t c) {
    return c < 0x80 ? AsciiLower(c) : FoldBeyondAscii(c);
}

// Decodes the code point at text[at], strictly: overlong forms, surrogates and
// values above U+10FFFF are rejected, so that a malformed name never compares
// equal by accident. Advances at past it; false for a malformed sequence.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        cp = lead;
        ++at;
        return true;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    if (text.size() - at < length)
        return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto cont = static_cast<unsigned char>(text[at + k]);
        if ((cont & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (cont & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    at += length;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    char32_t cp = 0;
    while (at < text.size())
        if (!NextCodePoint(text, at, cp))
            return false;
    return true;
}

} // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(static_cast<unsigned char>(a[i])) !=
            AsciiLower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SameTextLocale(std::string_view a, std::string_view b) {
    // The common case, names of ASCII characters, needs neither decoding nor
    // the locale.
    std::size_t start = 0;
    while (start < a.size() && start < b.size()) {
        const auto ca = static_cast<unsigned char>(a[start]);
        const auto cb = static_cast<unsigned char>(b[start]);
        if (ca >= 0x80 || cb >= 0x80)
            break;
        if (AsciiLower(ca) != AsciiLower(cb))
            return false;
        ++start;
    }
    if (start == a.size() || start == b.size())
        return a.size() == b.size();
    // The rest starts on a character boundary of both. One malformed sequence
    // anywhere leaves letters beyond ASCII unfolded altogether.
    const std::string_view restA = a.substr(start);
    const std::string_view restB = b.substr(start);
    if (!IsValidUtf8(restA) || !IsValidUtf8(restB))
        return SameTextAscii(restA, restB);
    // Folding maps one code point to one, possibly of another encoded length,
    // so the texts are compared code point by code point.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < restA.size() && j < restB.size()) {
        char32_t ca = 0;
        char32_t cb = 0;
        NextCodePoint(restA, i, ca);
        NextCodePoint(restB, j, cb);
        if (FoldLocale(ca) != FoldLocale(cb))
            return false;
    }
    return i == restA.size() && j == restB.size();
}
