// Build-time helper: draws the application icon at the sizes of the desktop
// icon theme from the one XPM picture, and checks pictures drawn that way.
//
//   ombrel_icon_tool SOURCE SIZE OUTPUT [SIZE OUTPUT]...
//   ombrel_icon_tool --check SOURCE SIZE OUTPUT [SIZE OUTPUT]...
//
// An OUTPUT ending in .ico is a Windows icon: every size given for the same
// .ico becomes one picture in it. Otherwise OUTPUT is a PNG file.
//
// A size that is a whole multiple of the source is drawn with nearest-neighbour
// scaling, so every source pixel becomes a crisp square. Any other size is
// first enlarged that way to the least common multiple of both sizes and then
// reduced by a whole factor with area averaging (48 from 32: 3 times up to 96,
// then each 2x2 block averaged), which keeps straight edges even.

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <vector>

namespace {

void Fail(const QString& message) {
    std::fprintf(stderr, "ombrel_icon_tool: %s\n", qPrintable(message));
}

bool ReadSize(const char* text, int& size) {
    bool ok = false;
    size = QString::fromLocal8Bit(text).toInt(&ok);
    return ok && size > 0 && size <= 1024;
}

QImage LoadSource(const QString& path) {
    QImage source(path);
    if (source.isNull()) {
        Fail(QStringLiteral("cannot read %1").arg(path));
        return {};
    }
    if (source.width() != source.height()) {
        Fail(QStringLiteral("%1 is not square").arg(path));
        return {};
    }
    return source.convertToFormat(QImage::Format_ARGB32);
}

QImage Draw(const QImage& source, int size) {
    const int common = std::lcm(source.width(), size);
    QImage image = source.scaled(common, common, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (common != size)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool IsIco(const QString& path) {
    return path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
}

// One picture of an .ico file as Windows reads it best: 256 pixels as PNG
// (the only form Windows takes at that size without a huge uncompressed
// bitmap), smaller ones as 32-bit bitmaps with an alpha channel, which every
// version and every resource tool understands. A bitmap entry is stored
// bottom-up at twice its height: the colours, then the 1-bit mask (set where
// the picture is transparent) that programs ignoring the alpha channel use.
QByteArray IcoEntry(const QImage& image) {
    QByteArray data;
    if (image.width() >= 256) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }
    const int w = image.width(), h = image.height();
    const int maskRow = (w + 31) / 32 * 4;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
        << quint32(h * (w * 4 + maskRow)) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            out << quint8(qBlue(p)) << quint8(qGreen(p)) << quint8(qRed(p)) << quint8(qAlpha(p));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(row.constData(), row.size());
    }
    return data;
}

bool WriteIco(const QString& path, const std::map<int, QImage>& images) {
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    std::vector<QByteArray> entries;
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto& [size, image] : images) {
        entries.push_back(IcoEntry(image));
        // A width or height of 256 is written as 0.
        out << quint8(size & 0xff) << quint8(size & 0xff) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(entries.back().size()) << offset;
        offset += entries.back().size();
    }
    for (const QByteArray& entry : entries)
        out.writeRawData(entry.constData(), entry.size());
    QFile output(path);
    return output.open(QIODevice::WriteOnly) && output.write(file) == file.size() && output.flush();
}

int Generate(const QImage& source, int pairs, char** args) {
    // The pictures of each .ico file, by size; written once all are drawn.
    std::map<QString, std::map<int, QImage>> icos;
    for (int i = 0; i < pairs; ++i) {
        int size = 0;
        if (!ReadSize(args[2 * i], size)) {
            Fail(QStringLiteral("bad size %1").arg(QString::fromLocal8Bit(args[2 * i])));
            return EXIT_FAILURE;
        }
        const QString output = QString::fromLocal8Bit(args[2 * i + 1]);
        QDir().mkpath(QFileInfo(output).absolutePath());
        if (IsIco(output)) {
            if (size > 256) {
                Fail(QStringLiteral("%1: an icon holds at most 256 pixels, not %2")
                         .arg(output)
                         .arg(size));
                return EXIT_FAILURE;
            }
            if (!icos[output].emplace(size, Draw(source, size)).second) {
                Fail(QStringLiteral("%1: size %2 given twice").arg(output).arg(size));
                return EXIT_FAILURE;
            }
        } else if (!Draw(source, size).save(output, "PNG")) {
            Fail(QStringLiteral("cannot write %1").arg(output));
            return EXIT_FAILURE;
        }
    }
    for (const auto& [path, images] : icos) {
        if (!WriteIco(path, images)) {
            Fail(QStringLiteral("cannot write %1").arg(path));
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}

// What an icon must show, worked out from the source alone: each icon pixel
// covers a square of the source; where that square is one colour throughout,
// the icon pixel has exactly that colour (fully transparent where the source is
// transparent), and no icon pixel is more opaque than the most opaque source
// pixel it covers.
bool CheckIcon(const QImage& source, const QImage& icon, int size, const QString& name) {
    if (icon.width() != size || icon.height() != size) {
        Fail(QStringLiteral("%1 is %2x%3, not %4x%4")
                 .arg(name)
                 .arg(icon.width())
                 .arg(icon.height())
                 .arg(size));
        return false;
    }
    const int n = source.width();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Source pixels whose area meets the icon pixel's area.
            const int x0 = x * n / size, x1 = ((x + 1) * n - 1) / size;
            const int y0 = y * n / size, y1 = ((y + 1) * n - 1) / size;
            const QRgb first = source.pixel(x0, y0);
            bool uniform = true;
            int maxAlpha = 0;
            for (int sy = y0; sy <= y1; ++sy) {
                for (int sx = x0; sx <= x1; ++sx) {
                    const QRgb p = source.pixel(sx, sy);
                    maxAlpha = std::max(maxAlpha, qAlpha(p));
                    if (p != first && !(qAlpha(p) == 0 && qAlpha(first) == 0))
                        uniform = false;
                }
            }
            const QRgb got = icon.pixel(x, y);
            bool good = qAlpha(got) <= maxAlpha;
            if (uniform)
                good = good && (qAlpha(first) == 0 ? qAlpha(got) == 0 : got == first);
            if (!good) {
                Fail(QStringLiteral("%1: pixel (%2, %3) is #%4")
                         .arg(name)
                         .arg(x)
                         .arg(y)
                         .arg(got, 8, 16, QLatin1Char('0')));
                return false;
            }
        }
    }
    return true;
}

// The picture of the given size in a file: the file itself, or for an .ico
// the one entry of that size, read back with Qt's own icon reader.
QImage ReadPicture(const QString& path, int size) {
    if (!IsIco(path))
        return QImage(path);
    QImageReader reader(path, "ico");
    QImage found;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.width() != size)
            continue;
        if (!found.isNull()) {
            Fail(QStringLiteral("%1 holds two pictures of %2 pixels").arg(path).arg(size));
            return {};
        }
        found = image;
    }
    if (found.isNull())
        Fail(QStringLiteral("%1 holds no picture of %2 pixels").arg(path).arg(size));
    return found;
}

int Check(const QImage& source, int pairs, char** args) {
    bool all = true;
    for (int i = 0; i < pairs; ++i) {
        int size = 0;
        if (!ReadSize(args[2 * i], size)) {
            Fail(QStringLiteral("bad size %1").arg(QString::fromLocal8Bit(args[2 * i])));
            return EXIT_FAILURE;
        }
        const QString path = QString::fromLocal8Bit(args[2 * i + 1]);
        const QImage icon = ReadPicture(path, size);
        if (icon.isNull()) {
            Fail(QStringLiteral("cannot read %1 at %2 pixels").arg(path).arg(size));
            all = false;
            continue;
        }
        all = CheckIcon(source, icon.convertToFormat(QImage::Format_ARGB32), size, path) && all;
    }
    return all ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--check");
    const int first = check ? 2 : 1;
    const int rest = argc - first - 1;
    if (rest < 2 || rest % 2 != 0) {
        std::fprintf(stderr, "usage: %s [--check] SOURCE SIZE OUTPUT [SIZE OUTPUT]...\n", argv[0]);
        return 2;
    }
    const QImage source = LoadSource(QString::fromLocal8Bit(argv[first]));
    if (source.isNull())
        return EXIT_FAILURE;
    char** pairs = argv + first + 1;
    return check ? Check(source, rest / 2, pairs) : Generate(source, rest / 2, pairs);
}
