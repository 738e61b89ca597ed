#include "SameText.h"

#include <cstddef>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <vector>

namespace {

constexpr char32_t AsciiLower(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
}

// Strict UTF-8 decoding: overlong forms, surrogates and values above U+10FFFF
// are rejected, so that a malformed name never compares equal by accident.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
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
            return std::nullopt;
        }
        if (text.size() - i < length) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                return std::nullopt;
            }
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

// ASCII is folded by hand: a locale such as Turkish would otherwise turn "I"
// into a dotless i and break plain ASCII names.
char32_t FoldLocale(char32_t c) {
    if (c < 0x80) {
        return AsciiLower(c);
    }
    // wchar_t may be 16 bits wide (Windows); leave what does not fit unfolded.
    if (c > static_cast<char32_t>(WCHAR_MAX)) {
        return c;
    }
    return static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(c)));
}

} // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(static_cast<unsigned char>(a[i])) !=
            AsciiLower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool SameTextLocale(std::string_view a, std::string_view b) {
    const auto da = DecodeUtf8(a);
    const auto db = DecodeUtf8(b);
    if (!da || !db) {
        return SameTextAscii(a, b);
    }
    // Compared by code point, not by byte: folding may change the encoded length.
    if (da->size() != db->size()) {
        return false;
    }
    for (std::size_t i = 0; i < da->size(); ++i) {
        if (FoldLocale((*da)[i]) != FoldLocale((*db)[i])) {
            return false;
        }
    }
    return true;
}
