// Reading Windows bitmaps: what the size and the first two bytes decide before
// decoding, with the exact texts the user reads, the same whether the bytes
// come from a file or are already in memory.

#include "toolkit/Bitmap.h"
#include "toolkit/Errors.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void PutLe(QByteArray& bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// A 2x2 bitmap of 24 bits per pixel: red, green over blue, white. Rows are
// stored bottom first, each padded to 4 bytes.
QByteArray TwoByTwo() {
    const quint32 offset = 14 + 40;
    const QByteArray pixels("\xff\x00\x00"
                            "\xff\xff\xff"
                            "\x00\x00"
                            "\x00\x00\xff"
                            "\x00\xff\x00"
                            "\x00\x00",
                            16);
    QByteArray bytes("BM");
    PutLe(bytes, offset + pixels.size(), 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, offset, 4);
    PutLe(bytes, 40, 4); // info header size
    PutLe(bytes, 2, 4);  // width
    PutLe(bytes, 2, 4);  // height
    PutLe(bytes, 1, 2);  // planes
    PutLe(bytes, 24, 2); // bits per pixel
    PutLe(bytes, 0, 4);  // no compression
    PutLe(bytes, pixels.size(), 4);
    PutLe(bytes, 2835, 4);
    PutLe(bytes, 2835, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 0, 4);
    return bytes + pixels;
}

// What a reading ends in, as the user would tell it: the picture's size or
// the failure's class and text. Any other exception fails the test.
std::string Outcome(const std::function<QImage()>& read) {
    try {
        const QImage image = read();
        if (image.isNull())
            return "empty picture";
        return "picture " + std::to_string(image.width()) + "x" + std::to_string(image.height());
    } catch (const EFOpenError& e) {
        return std::string("EFOpenError: ") + e.what();
    } catch (const EReadError& e) {
        return std::string("EReadError: ") + e.what();
    } catch (const EInvalidGraphic& e) {
        return std::string("EInvalidGraphic: ") + e.what();
    }
}

class BitmapFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Write(const QByteArray& bytes) {
        const QString path = FDir.filePath(QString("file%1.bmp").arg(FCount++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    QTemporaryDir FDir;
    int FCount = 0;
};

TEST_F(BitmapFiles, SizeAndMagicDecideBeforeTheDecoder) {
    const QByteArray good = TwoByTwo();
    QByteArray lowerMagic = good;
    lowerMagic[0] = 'b';
    lowerMagic[1] = 'm';
    QByteArray noInfoHeader = good;
    noInfoHeader[14] = 0;

    const struct {
        const char* name;
        QByteArray bytes;
        std::string outcome;
    } cases[] = {
        {"no bytes", QByteArray(), "empty picture"},
        {"one byte", QByteArray("B"), "EReadError: Stream read error"},
        {"13 bytes of a good file", good.left(13), "EReadError: Stream read error"},
        {"14 bytes without the magic", QByteArray("GIF89a\0\0\0\0\0\0\0\0", 14),
         "EInvalidGraphic: Bitmap image is not valid"},
        {"a good file but for lower-case magic", lowerMagic,
         "EInvalidGraphic: Bitmap image is not valid"},
        {"the file header alone", good.left(14), "EInvalidGraphic: Unable to read image data"},
        {"info header of size 0", noInfoHeader, "EInvalidGraphic: Unable to read image data"},
        {"a good file", good, "picture 2x2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Outcome([&] { return DecodeBitmapBytes(c.bytes); }), c.outcome);
        const QString path = Write(c.bytes);
        EXPECT_EQ(Outcome([&] { return LoadBitmapFile(path); }), c.outcome);
    }
}

TEST_F(BitmapFiles, GoodFileGivesItsPixelsTopRowFirst) {
    const QImage fromFile = LoadBitmapFile(Write(TwoByTwo()));
    ASSERT_EQ(fromFile.size(), QSize(2, 2));
    EXPECT_EQ(fromFile.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(fromFile.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(fromFile.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(fromFile.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(DecodeBitmapBytes(TwoByTwo()), fromFile);
}

TEST_F(BitmapFiles, MissingFileCannotBeOpened) {
    const QString path = FDir.filePath("Icons/Gone.bmp");
    EXPECT_EQ(Outcome([&] { return LoadBitmapFile(path); }),
              "EFOpenError: Cannot open file " + path.toStdString());
}

} // namespace
