// The Windows side of the stored families: Windows' own font mapper decides.
// An installed family is kept as it is, the classic raster faces ("MS Sans
// Serif", "Small Fonts") among them, which is what the stored layouts were
// made with. A missing one is asked of the mapper, which answers with the
// face it shows for that name and the hint's pitch and family, the
// substitutes the system is configured with (FontSubstitutes) applied.

#include "toolkit/platform/Platform.h"

#include <QFontDatabase>
#include <QStringList>

#include <windows.h>

#include <algorithm>

namespace {

BYTE FamilyOfHint(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::SansSerif:
        return FF_SWISS;
    case QFont::Serif:
        return FF_ROMAN;
    case QFont::TypeWriter:
    case QFont::Monospace:
        return FF_MODERN;
    case QFont::Cursive:
        return FF_SCRIPT;
    case QFont::Fantasy:
        return FF_DECORATIVE;
    default:
        return FF_DONTCARE;
    }
}

QString MappedFace(const QString& family, QFont::StyleHint hint) {
    LOGFONTW wanted{};
    wanted.lfHeight = -11;
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfOutPrecision = OUT_DEFAULT_PRECIS;
    wanted.lfPitchAndFamily = DEFAULT_PITCH | FamilyOfHint(hint);
    const int length = int(std::min<qsizetype>(family.size(), LF_FACESIZE - 1));
    family.left(length).toWCharArray(wanted.lfFaceName);
    wanted.lfFaceName[length] = 0;

    QString face;
    HDC screen = GetDC(nullptr);
    if (HFONT font = CreateFontIndirectW(&wanted)) {
        HGDIOBJ former = SelectObject(screen, font);
        wchar_t name[LF_FACESIZE] = {};
        if (GetTextFaceW(screen, LF_FACESIZE, name) > 0)
            face = QString::fromWCharArray(name);
        SelectObject(screen, former);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, screen);
    return face;
}

} // namespace

QString SystemFontFamily(const QString& family, QFont::StyleHint hint) {
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return family;
    const QString face = MappedFace(family, hint);
    return face.isEmpty() ? family : face;
}
