// The stored font families on Windows, as Windows' own font mapper resolves
// them: installed faces are kept, the classic raster ones included, and a
// missing one becomes a face Qt can show.

#include "toolkit/Fonts.h"
#include "toolkit/platform/Platform.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

struct StoredFamily {
    const char* label;
    const char* family;
    QFont::StyleHint hint;
};

class StoredFamilies : public ::testing::TestWithParam<StoredFamily> {};

// The families the stored layouts name are all on a Windows machine, and Qt
// shows each as itself.
TEST_P(StoredFamilies, StayAsTheyAreAndShowAsThemselves) {
    const QString family = QString::fromLatin1(GetParam().family);
    ASSERT_TRUE(QFontDatabase::hasFamily(family))
        << GetParam().family << " is missing: the fonts of a Windows machine are not installed";
    EXPECT_EQ(InstalledFontFamily(family, GetParam().hint), family);
    QFont font(InstalledFontFamily(family, GetParam().hint));
    font.setPixelSize(11);
    EXPECT_EQ(QFontInfo(font).family(), family);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsFonts, StoredFamilies,
    ::testing::Values(StoredFamily{"CanvasFont", "MS Sans Serif", QFont::SansSerif},
                      StoredFamily{"WindowFont", "MS Sans Serif", QFont::AnyStyle},
                      StoredFamily{"Arial", "Arial", QFont::AnyStyle},
                      StoredFamily{"SmallFonts", "Small Fonts", QFont::AnyStyle}),
    [](const ::testing::TestParamInfo<StoredFamily>& info) { return info.param.label; });

// A family no machine has: the mapper's face for it, one Qt knows, and for a
// sans-serif hint not the serif face Qt would fall back to on its own.
TEST(WindowsFonts, MissingFamilyBecomesTheMappersFace) {
    const QString missing = QStringLiteral("Ombrel No Such Face");
    const QString sans = SystemFontFamily(missing, QFont::SansSerif);
    EXPECT_NE(sans, missing);
    EXPECT_TRUE(QFontDatabase::hasFamily(sans)) << sans.toStdString();
    const QString serif = SystemFontFamily(missing, QFont::Serif);
    EXPECT_TRUE(QFontDatabase::hasFamily(serif)) << serif.toStdString();
    EXPECT_NE(sans, serif) << "the hint's family took no part";
}

} // namespace
