// Icons of the palette buttons: which file each button looks for, and what
// the reading makes of good and bad files in the icon folder.

#include "PaletteTest.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>

#include <array>
#include <map>

namespace {

// The classic 16 colours, as a 4-bit bitmap's colour table has them.
constexpr std::array<QRgb, 16> Vga = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};

// Appends the lowest size bytes of value, least significant first, so the result does not depend
// on the host's byte order: 118 (0x76) with size 4 becomes 76 00 00 00.
void PutLe(QByteArray& bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// A 16-colour Windows bitmap file; colour(x, y) gives the colour number of
// each pixel, y counted from the top.
template <class F> QByteArray SixteenColourBmp(int width, int height, F colour) {
    // Bitmap rows are padded to a multiple of four bytes: 4 pixels are 16 bits and take 4 bytes,
    // 16 pixels are 64 bits and take 8.
    const int rowBytes = ((width * 4 + 31) / 32) * 4;
    // Where the pixels start: a 14-byte file header, a 40-byte info header and 16 colour entries
    // of 4 bytes make 118.
    const quint32 offset = 14 + 40 + 16 * 4;
    QByteArray bytes("BM");
    // From here the fields follow in the fixed order of the bitmap headers, so neither their order
    // nor their sizes may change. This one is the whole file's length, 118 + 4 * 4 = 134 for a 4 x
    // 4 picture.
    PutLe(bytes, offset + rowBytes * height, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, offset, 4);
    PutLe(bytes, 40, 4);
    PutLe(bytes, width, 4);
    // A positive height declares the rows as stored bottom-up, which the pixel loop below has to
    // match.
    PutLe(bytes, height, 4);
    PutLe(bytes, 1, 2);
    PutLe(bytes, 4, 2);
    PutLe(bytes, 0, 4);
    PutLe(bytes, rowBytes * height, 4);
    PutLe(bytes, 2835, 4);
    PutLe(bytes, 2835, 4);
    PutLe(bytes, 16, 4);
    PutLe(bytes, 0, 4);
    // Colour entries are stored blue, green, red and a zero byte, so the channels are taken out of
    // the QRgb one by one.
    for (QRgb rgb : Vga) {
        bytes.append(char(qBlue(rgb)));
        bytes.append(char(qGreen(rgb)));
        bytes.append(char(qRed(rgb)));
        bytes.append('\0');
    }
    // The bottom row is written first; callers still count y from the top.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        // Two pixels share a byte, the even x in the high half: x = 5 goes to the low half of byte
        // 2. The colour number has to stay within 0 to 15, or it would spill into its neighbour.
        // The OR relies on the row starting zeroed.
        for (int x = 0; x < width; ++x)
            row[x / 2] = char(row[x / 2] | (colour(x, y) << (x % 2 ? 0 : 4)));
        bytes.append(row);
    }
    return bytes;
}

// A 4 x 4 picture of one colour number, 134 bytes long. Any pixel identifies the file it came
// from, and tests cut it short to get damaged files.
QByteArray SolidBmp(int colour) {
    return SixteenColourBmp(4, 4, [colour](int, int) { return colour; });
}

class IconTest : public PaletteTest {
protected:
    // The path is relative, so icons are written to and looked up in the current directory.
    QString IconPath(const QString& name) const { return "Icons/" + name + ".bmp"; }

    // The file is closed, and so flushed, on return, which lets a palette created afterwards read
    // it complete. A failed ASSERT leaves only this helper; the calling test runs on.
    void WriteIcon(const QString& name, const QByteArray& bytes) {
        QDir().mkpath("Icons");
        QFile file(IconPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Whether the build went through with the whole catalogue, or stopped at
    // the first icon (Add's): then only the "Function" page and its "Simple"
    // sheet exist, without buttons, and nothing is chosen.
    void ExpectWholeCatalogue(const TPalletteForm* palette) {
        EXPECT_EQ(SelectorTexts(palette), (QStringList{"Function", "Pipes", "Views"}));
        EXPECT_EQ(AllButtons(palette).size(), 5u);
        EXPECT_EQ(DownButtons(palette), std::vector<TSpeedButton*>{palette->BtnArrow});
    }
    void ExpectStoppedAtTheFirstIcon(const TPalletteForm* palette) {
        EXPECT_EQ(SelectorTexts(palette), QStringList{"Function"});
        EXPECT_EQ(palette->PageControlSelector->currentIndex(), -1);
        TPageControl* pages = PageOf(palette, "Function");
        ASSERT_NE(pages, nullptr);
        // isVisibleTo leaves aside whether the palette window itself is on screen, so the check
        // also works on a palette that was not shown.
        EXPECT_TRUE(pages->isVisibleTo(palette));
        EXPECT_EQ(TabTexts(pages), QStringList{"Simple"});
        EXPECT_EQ(SheetOf(pages, "Simple")->Tag(), 1);
        EXPECT_TRUE(AllButtons(palette).empty()) << "the failing button is destroyed";
        EXPECT_TRUE(DownButtons(palette).empty());
        EXPECT_FALSE(palette->HasSelection());
    }
};

// Each icon file gets a colour of its own, so one pixel of a button's picture tells which file was
// read. The files for "B", "P" and the one-letter umlaut exist but must not be picked: a name of
// one character gives way to Default.
TEST_F(IconTest, NameComesFromImageThenPageElseDefault) {
    const std::map<QString, int> colours = {
        {"Alpha", 9}, {"Ab", 10},    {"B", 12},      {"\u00c4", 11},
        {"P", 13},    {"Pipes", 14}, {"Default", 1}, {"Q", 4},
    };
    for (const auto& [name, colour] : colours)
        WriteIcon(name, SolidBmp(colour));

    // The umlaut is two bytes in UTF-8 but one character, so it shows that characters are counted,
    // not bytes. "Gone" has no file: its button stays without a picture and without an error,
    // falling back neither to Pipes nor to Default.
    const struct {
        ElementSpec element;
        const char* icon; // nullptr: no picture
    } cases[] = {
        {{"Pipes", "S", "ImageWins", "Alpha"}, "Alpha"},
        {{"Q", "S", "ImageWinsOverAnyPage", "Alpha"}, "Alpha"},
        {{"Pipes", "S", "TwoCharacters", "Ab"}, "Ab"},
        {{"Pipes", "S", "OneCharacter", "B"}, "Default"},
        {{"Pipes", "S", "OneWideCharacter", "\xc3\x84"}, "Default"},
        {{"Pipes", "S", "EmptyImage", ""}, "Pipes"},
        {{"Pipes", "S", "NoImage"}, "Pipes"},
        {{"P", "S", "ShortPage"}, "Default"},
        {{"", "S", "EmptyPage", ""}, "Default"},
        {{"Pipes", "S", "NoSuchFile", "Gone"}, nullptr},
    };
    std::vector<ElementSpec> specs;
    for (const auto& c : cases)
        specs.push_back(c.element);
    UseElements(specs);
    // Recording starts before the palette is created, because the icons are read, and their errors
    // reported, during that creation.
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();
    EXPECT_TRUE(errors.Texts().empty());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.element.name);
        RvBtnElement* button = ButtonNamed(palette, QString::fromStdString(c.element.name));
        ASSERT_NE(button, nullptr);
        const QImage& glyph = button->GetGlyph();
        // Addresses are compared, not pixels: a getter that handed out a copy would fail here.
        EXPECT_EQ(&glyph, &button->Glyph()) << "the button's own picture";
        if (!c.icon) {
            EXPECT_TRUE(glyph.isNull());
            continue;
        }
        // Must stop the test on a mismatch, since reading a pixel of a null picture is not valid.
        ASSERT_EQ(glyph.size(), QSize(4, 4));
        // The icon's name leads to its colour number and that to the colour: "Alpha" gives 9,
        // which is 0xffff0000, red.
        EXPECT_EQ(glyph.pixel(0, 0), Vga[colours.at(c.icon)]) << "expected " << c.icon;
    }
}

// A regular file that cannot be opened for reading, even by root (who reads
// whatever its permissions say): kernel attributes that can only be written.
QString UnreadableFile(const QString& folder) {
    const QString locked = folder + "/locked";
    {
        // The inner block closes the file before it is tried for reading. For an ordinary user the
        // write-only permission is enough; root can still open it and goes on to the search below.
        QFile file(locked);
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(QFileDevice::WriteOwner);
    }
    if (!QFile(locked).open(QIODevice::ReadOnly))
        return locked;
    QDirIterator buses("/sys/bus", QDir::Dirs | QDir::NoDotAndDotDot);
    while (buses.hasNext()) {
        const QString attribute = buses.next() + "/uevent";
        // The isFile check comes first because opening a missing file fails too, and a bus without
        // this attribute would otherwise be taken for an unreadable file.
        if (QFileInfo(attribute).isFile() && !QFile(attribute).open(QIODevice::ReadOnly))
            return attribute;
    }
    return {};
}

enum class Outcome { Whole, Stopped };

// One way of spoiling the first icon and what should come of it. The label also becomes part of
// the test's name, so it has to be unique and made of letters, digits or underscores.
struct BadIconCase {
    const char* label;
    std::function<void(const QString& path)> make;
    Outcome outcome;
    const char* message; // with Outcome::Stopped
};

void PrintTo(const BadIconCase& c, std::ostream* out) {
    *out << c.label;
}

class BadIconTest : public IconTest, public ::testing::WithParamInterface<BadIconCase> {};

// Takes the complete path and is a free function, because the case lambdas are no members of the
// fixture and cannot call WriteIcon.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath("Icons");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_P(BadIconTest, FirstIconOfTheCatalogue) {
    const BadIconCase& c = GetParam();
    c.make(IconPath("Function"));
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();

    if (c.outcome == Outcome::Whole) {
        EXPECT_TRUE(errors.Texts().empty());
        ExpectWholeCatalogue(palette);
        // An empty file or a directory under the icon's name counts as no icon: the button is
        // built, only without a picture.
        EXPECT_TRUE(ButtonNamed(palette, "Add")->GetGlyph().isNull());
    } else {
        ASSERT_EQ(errors.Texts().size(), 1u);
        EXPECT_EQ(errors.Texts()[0], c.message);
        ExpectStoppedAtTheFirstIcon(palette);
    }
}

// The cases lie around the 14-byte file header. Anything shorter, unless empty, is a read error
// even when it starts with "BM"; from 14 bytes on, a wrong start makes the bitmap invalid.
INSTANTIATE_TEST_SUITE_P(
    Palette, BadIconTest,
    ::testing::Values(
        BadIconCase{"ZeroBytes", [](const QString& p) { WriteBytes(p, {}); }, Outcome::Whole,
                    nullptr},
        BadIconCase{"Directory", [](const QString& p) { QDir().mkpath(p); }, Outcome::Whole,
                    nullptr},
        BadIconCase{"FiveBytes", [](const QString& p) { WriteBytes(p, "BM\1\2\3"); },
                    Outcome::Stopped, "Stream read error."},
        BadIconCase{"ThirteenBytes", [](const QString& p) { WriteBytes(p, SolidBmp(1).left(13)); },
                    Outcome::Stopped, "Stream read error."},
        BadIconCase{"Text",
                    [](const QString& p) { WriteBytes(p, "This is a note, not a picture.\n"); },
                    Outcome::Stopped, "Bitmap image is not valid."},
        BadIconCase{"FourteenBytesNotStartingBM",
                    [](const QString& p) { WriteBytes(p, "MB345678901234"); }, Outcome::Stopped,
                    "Bitmap image is not valid."}),
    [](const ::testing::TestParamInfo<BadIconCase>& info) { return info.param.label; });

TEST_F(IconTest, UnopenableIconFile) {
    const QString unreadable = UnreadableFile(Folder());
    if (unreadable.isEmpty())
        GTEST_SKIP() << "no file here that cannot be opened for reading";
    QDir().mkpath("Icons");
    ASSERT_TRUE(QFile::link(unreadable, IconPath("Function")));
    // isFile follows the link, so this confirms that the path leads to a regular file and the test
    // does not slip into the directory case, which raises no error.
    ASSERT_TRUE(QFileInfo(IconPath("Function")).isFile());
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();

    ASSERT_EQ(errors.Texts().size(), 1u);
    // The message names the path that was asked for, not the link's target.
    EXPECT_EQ(errors.Texts()[0], "Cannot open file Icons/Function.bmp.");
    ExpectStoppedAtTheFirstIcon(palette);
}

TEST_F(IconTest, DecoderFailurePassesOnWithItsOwnMessage) {
    // The header is right, the rest is not a bitmap.
    QByteArray broken = SolidBmp(1);
    // Keeps the file header and the first 16 bytes of the info header, up to the bits per pixel;
    // all that follows becomes 0xff.
    broken.truncate(30);
    broken.append(QByteArray(30, '\xff'));
    WriteIcon("Function", broken);
    // The same bytes are decoded here directly to obtain the expected text, so the test does not
    // depend on the wording of the installed Qt.
    QBuffer buffer(&broken);
    QImageReader decoder(&buffer, "bmp");
    ASSERT_TRUE(decoder.read().isNull());
    const QString expected = decoder.errorString() + ".";

    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();

    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_EQ(errors.Texts()[0], expected);
    EXPECT_NE(errors.Texts()[0], "Bitmap image is not valid.");
    ExpectStoppedAtTheFirstIcon(palette);
}

TEST_F(IconTest, SixteenColourIconIsShownOnItsButtons) {
    // A red square on a light-grey ground; the ground (bottom-left) is
    // transparent on the button.
    WriteIcon("Function", SixteenColourBmp(16, 16, [](int x, int y) {
                  // Colour 9 is the red square, covering 4 to 11 in both directions; colour 7 is
                  // the light-grey ground.
                  return x >= 4 && x < 12 && y >= 4 && y < 12 ? 9 : 7;
              }));
    ErrorRecorder errors;
    TPalletteForm* palette = ShowPalette();
    EXPECT_TRUE(errors.Texts().empty());
    ExpectWholeCatalogue(palette);

    for (const char* name : {"Add", "Sub", "Mul"}) {
        SCOPED_TRACE(name);
        RvBtnElement* button = ButtonNamed(palette, name);
        const QImage& glyph = button->GetGlyph();
        ASSERT_EQ(glyph.size(), QSize(16, 16));
        EXPECT_EQ(glyph.pixel(8, 8), Vga[9]);
        // The stored picture keeps its grey ground; the transparency shows only when the button is
        // drawn.
        EXPECT_EQ(glyph.pixel(0, 15), Vga[7]);
    }
    // Pipe's icon name comes from the page Pipes, for which no file was written.
    EXPECT_TRUE(ButtonNamed(palette, "Pipe")->GetGlyph().isNull());

    // Seen on the button: the square in the middle, the face around it.
    RvBtnElement* mul = ButtonNamed(palette, "Mul");
    const QImage look = mul->grab().toImage();
    EXPECT_EQ(look.pixel(17, 17), Vga[9]);
    EXPECT_EQ(look.pixel(6, 6), mul->palette().color(QPalette::Button).rgb());
}

// Views has a good icon and still gets no page: the build ends at the bad Pipes icon instead of
// skipping it.
TEST_F(IconTest, LaterBadIconKeepsTheEarlierPages) {
    WriteIcon("Function", SolidBmp(9));
    WriteIcon("Pipes", "Pipes are drawn later.\n");
    WriteIcon("Views", SolidBmp(10));
    ErrorRecorder errors;
    TPalletteForm* palette = CreatePalette();

    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_EQ(errors.Texts()[0], "Bitmap image is not valid.");
    EXPECT_EQ(SelectorTexts(palette), (QStringList{"Function", "Pipes"}));
    EXPECT_EQ(palette->PageControlSelector->currentText(), "");
    TPageControl* function = PageOf(palette, "Function");
    TPageControl* pipes = PageOf(palette, "Pipes");
    // With no page chosen in the selector, both page controls are still visible and the one made
    // last lies in front.
    EXPECT_TRUE(function->isVisibleTo(palette));
    EXPECT_TRUE(pipes->isVisibleTo(palette));
    EXPECT_EQ(PageControlInFront(palette), pipes);
    // Two buttons here and one on Complex are the three of the Function page; Pipes has its sheet
    // but lost the button whose icon failed.
    EXPECT_EQ(ButtonsOn(SheetOf(function, "Simple")).size(), 2u);
    EXPECT_EQ(ButtonsOn(SheetOf(function, "Complex")).size(), 1u);
    EXPECT_EQ(TabTexts(pipes), QStringList{"Standard"});
    EXPECT_TRUE(ButtonsOn(SheetOf(pipes, "Standard")).empty());
    EXPECT_EQ(ButtonNamed(palette, "Add")->GetGlyph().pixel(0, 0), Vga[9]);
    EXPECT_TRUE(DownButtons(palette).empty());
}

} // namespace
