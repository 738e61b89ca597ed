#include "toolkit/Bitmap.h"

#include "toolkit/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {
// Bytes of a bitmap file header; a shorter file cannot even say what it is.
constexpr qint64 FileHeaderSize = 14;
} // namespace

QImage LoadBitmapFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path.toStdString());
    return DecodeBitmapBytes(file.readAll());
}

QImage DecodeBitmapBytes(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QImage();
    if (bytes.size() < FileHeaderSize)
        throw EReadError();
    if (!bytes.startsWith("BM"))
        throw EInvalidGraphic();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp");
    // Qt's own decoder, without asking every image-format plugin first.
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image))
        throw EInvalidGraphic(reader.errorString().toStdString());
    return image;
}
