// The Linux side of the stored families: fontconfig's first match, which is
// the family Qt falls back to for a missing name. Qt finds it by sorting
// every installed font (FcFontSort) for each font naming a missing family,
// and again for a substitute given with QFont::insertSubstitution; a font
// naming the installed family is found at once.

#include "toolkit/platform/Platform.h"

#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace {

// The generic family Qt adds for a style hint when it searches for fallbacks.
const char* GenericFamily(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::SansSerif:
        return "sans-serif";
    case QFont::Serif:
        return "serif";
    case QFont::TypeWriter:
    case QFont::Monospace:
        return "monospace";
    case QFont::Cursive:
        return "cursive";
    case QFont::Fantasy:
        return "fantasy";
    default:
        return nullptr;
    }
}

// The pattern is the one Qt sorts by when it looks for fallbacks for upright
// Latin text (QFontconfigDatabase::fallbacksForFamily, which Qt asks for the
// common script), so that the first match is the first family of Qt's list.
QString FirstMatch(const QString& family, QFont::StyleHint hint) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return family;
    const QByteArray asked = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(asked.constData()));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // The user's language, as fontconfig's defaults have it: rules of the
    // configuration may depend on it.
    if (FcPattern* defaults = FcPatternCreate()) {
        FcDefaultSubstitute(defaults);
        FcChar8* language = nullptr;
        if (FcPatternGetString(defaults, FC_LANG, 0, &language) == FcResultMatch)
            FcPatternAddString(pattern, FC_LANG, language);
        FcPatternDestroy(defaults);
    }
    if (const char* generic = GenericFamily(hint)) {
        FcValue value;
        value.type = FcTypeString;
        value.u.s = reinterpret_cast<const FcChar8*>(generic);
        FcPatternAddWeak(pattern, FC_FAMILY, value, FcTrue);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return family;
    QStringList names;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
    FcPatternDestroy(match);
    // The family asked for is installed when the match carries its name (in
    // any of its languages): Qt then finds it as it is. Otherwise Qt knows the
    // match by its first name.
    if (names.isEmpty() || names.contains(family, Qt::CaseInsensitive))
        return family;
    return names.first();
}

} // namespace

QString SystemFontFamily(const QString& family, QFont::StyleHint hint) {
    return FirstMatch(family, hint);
}
