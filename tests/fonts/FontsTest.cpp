// The families the stored layouts name, resolved once with fontconfig: a
// missing family becomes the one Qt would have fallen back to, drawn pixel
// for pixel the same; an installed one stays. Run with this machine's fonts
// and with only the fonts the package depends on (package-fonts.conf).

#include "toolkit/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Request {
    const char* name; // of the case
    const char* family;
    QFont::StyleHint hint;
};

void PrintTo(const Request& r, std::ostream* out) {
    *out << r.family << " (style hint " << int(r.hint) << ")";
}

QFont Font(const QString& family, QFont::StyleHint hint, int pixelSize) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    return font;
}

QImage Drawn(const QFont& font) {
    QImage image(160, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(2, 15, QStringLiteral("Function Complex Add1 param1"));
    return image;
}

struct ResolvedFamily : ::testing::TestWithParam<Request> {};

// The names the stored layouts and the canvas use, with their style hints,
// and a name no font has with hints that change Qt's choice.
TEST_P(ResolvedFamily, ShowsWhatQtFallsBackToForTheName) {
    const Request& r = GetParam();
    const QString resolved = InstalledFontFamily(QString::fromLatin1(r.family), r.hint);
    ASSERT_FALSE(resolved.isEmpty());
    // Qt finds it as it is, without a search.
    EXPECT_TRUE(QFontDatabase::hasFamily(resolved)) << resolved.toStdString();
    for (int pixelSize : {8, 9, 11, 12}) {
        SCOPED_TRACE(pixelSize);
        const QFont asked = Font(QString::fromLatin1(r.family), r.hint, pixelSize);
        const QFont named = Font(resolved, r.hint, pixelSize);
        EXPECT_EQ(QFontInfo(named).family().toStdString(), QFontInfo(asked).family().toStdString());
        EXPECT_EQ(Drawn(named), Drawn(asked));
    }
    // Resolved once: the same answer again.
    EXPECT_EQ(InstalledFontFamily(QString::fromLatin1(r.family), r.hint), resolved);
}

INSTANTIATE_TEST_SUITE_P(
    StoredNames, ResolvedFamily,
    ::testing::Values(Request{"Palette", "Arial", QFont::AnyStyle},
                      Request{"ControlAndInspector", "MS Sans Serif", QFont::AnyStyle},
                      Request{"Design", "Small Fonts", QFont::AnyStyle},
                      Request{"Canvas", "MS Sans Serif", QFont::SansSerif},
                      Request{"UnknownSerif", "No Such Family", QFont::Serif},
                      Request{"UnknownMonospace", "No Such Family", QFont::Monospace}),
    [](const auto& info) { return std::string(info.param.name); });

// With the package's fonts alone (DejaVu and Liberation), under the system's
// fontconfig rules: Liberation's families stand in for those they share
// metrics with, so texts laid out for "Arial" fit as stored.
struct PackageFontsCase {
    Request request;
    const char* shown;
};

void PrintTo(const PackageFontsCase& c, std::ostream* out) {
    PrintTo(c.request, out);
}

struct PackageFonts : ::testing::TestWithParam<PackageFontsCase> {};

TEST_P(PackageFonts, MissingNamesTakeTheMatchInstalledOnesStay) {
    const PackageFontsCase& c = GetParam();
    EXPECT_EQ(
        InstalledFontFamily(QString::fromLatin1(c.request.family), c.request.hint).toStdString(),
        c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    PackageFontsOnly, PackageFonts,
    ::testing::Values(
        PackageFontsCase{{"Palette", "Arial", QFont::AnyStyle}, "Liberation Sans"},
        // No family shares their metrics: the default sans-serif.
        PackageFontsCase{{"ControlAndInspector", "MS Sans Serif", QFont::AnyStyle}, "DejaVu Sans"},
        PackageFontsCase{{"Design", "Small Fonts", QFont::AnyStyle}, "DejaVu Sans"},
        PackageFontsCase{{"Canvas", "MS Sans Serif", QFont::SansSerif}, "DejaVu Sans"},
        // fontconfig's own aliases decide, not the hint alone.
        PackageFontsCase{{"SerifAlias", "Times New Roman", QFont::AnyStyle}, "Liberation Serif"},
        PackageFontsCase{{"MonospaceAlias", "Courier New", QFont::AnyStyle}, "Liberation Mono"},
        PackageFontsCase{{"UnknownSerif", "No Such Family", QFont::Serif}, "DejaVu Serif"},
        PackageFontsCase{{"UnknownMonospace", "No Such Family", QFont::Monospace},
                         "DejaVu Sans Mono"},
        // Installed: kept as given, in whatever case.
        PackageFontsCase{{"Installed", "DejaVu Serif", QFont::AnyStyle}, "DejaVu Serif"},
        PackageFontsCase{{"InstalledOtherCase", "dejavu sans mono", QFont::SansSerif},
                         "dejavu sans mono"}),
    [](const auto& info) { return std::string(info.param.request.name); });

} // namespace
