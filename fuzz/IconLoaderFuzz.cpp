// Feeds arbitrary bytes to the icon reader as a file's content. What size and
// magic decide, the outcome must match exactly: no bytes give an empty
// picture, 1 to 13 bytes "Stream read error", a longer text without "BM"
// "Bitmap image is not valid". Past those checks the decoder either gives a
// picture or its own message. Any other exception, a crash or a sanitizer
// report is a finding.

#include "toolkit/Bitmap.h"
#include "toolkit/Errors.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

namespace {

constexpr std::size_t FileHeaderSize = 14;

// Qt's decoder is not instrumented, so libFuzzer sees none of its branches.
// These counters stand in for them: one per combination of the header fields
// the decoder switches on with the outcome it gave, so that an input reaching
// a new combination is kept and mutated further.
constexpr std::size_t CounterCount = 1 << 14;
[[gnu::used,
  gnu::section("__libfuzzer_extra_counters")]] std::uint8_t DecoderCounters[CounterCount];

enum class Outcome { Picture, ReadError, InvalidGraphic };

[[noreturn]] void Wrong(std::size_t size, const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "%zu bytes: %s%s%s\n", size, what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}

std::int32_t Le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}

// field when it is one of the values listed, else one shared "other" value.
std::uint32_t Known(std::int64_t field, std::initializer_list<std::int64_t> values) {
    std::uint32_t index = 0;
    for (std::int64_t value : values) {
        if (field == value)
            return index;
        ++index;
    }
    return index;
}

void CountCombination(const std::uint8_t* data, std::size_t size, std::uint32_t outcome) {
    std::uint32_t key = outcome;
    if (size >= FileHeaderSize + 20) {
        const std::int32_t infoSize = Le32(data + FileHeaderSize);
        const bool core = infoSize == 12;
        const std::int32_t bitCount = data[FileHeaderSize + (core ? 10 : 14)];
        const std::int32_t compression = core ? 0 : Le32(data + FileHeaderSize + 16);
        key = key * 31 + Known(infoSize, {12, 16, 40, 52, 56, 64, 108, 124});
        key = key * 31 + Known(bitCount, {1, 2, 4, 8, 16, 24, 32});
        key = key * 31 + Known(compression, {0, 1, 2, 3, 4, 5, 6});
    }
    ++DecoderCounters[key % CounterCount];
}

// A picture must be a real one; for the common Windows info headers
// (40, 108 and 124 bytes) with a positive width its size is the header's,
// whichever way up the rows are stored.
void CheckPicture(const QImage& image, const std::uint8_t* data, std::size_t size) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        Wrong(size, "a decoded picture without pixels");
    if (size < FileHeaderSize + 12)
        return;
    const std::int32_t infoSize = Le32(data + FileHeaderSize);
    if (infoSize != 40 && infoSize != 108 && infoSize != 124)
        return;
    const std::int64_t width = Le32(data + FileHeaderSize + 4);
    const std::int64_t height = Le32(data + FileHeaderSize + 8);
    if (width > 0 && (image.width() != width || image.height() != (height < 0 ? -height : height)))
        Wrong(size, "picture size differs from its header",
              std::to_string(image.width()) + "x" + std::to_string(image.height()) + " for " +
                  std::to_string(width) + "x" + std::to_string(height));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool magic = size >= 2 && std::memcmp(data, "BM", 2) == 0;

    Outcome outcome;
    std::string message;
    QImage image;
    // Only the two failures the reader owns are caught: anything else
    // escapes, and libFuzzer reports it as an uncaught exception.
    try {
        image = DecodeBitmapBytes(bytes);
        outcome = Outcome::Picture;
    } catch (const EReadError& e) {
        outcome = Outcome::ReadError;
        message = e.what();
    } catch (const EInvalidGraphic& e) {
        outcome = Outcome::InvalidGraphic;
        message = e.what();
    }

    if (size == 0) {
        if (outcome != Outcome::Picture || !image.isNull())
            Wrong(size, "no bytes must give an empty picture", message);
    } else if (size < FileHeaderSize) {
        if (outcome != Outcome::ReadError || message != "Stream read error")
            Wrong(size, "a short file must raise \"Stream read error\"", message);
    } else if (!magic) {
        if (outcome != Outcome::InvalidGraphic || message != "Bitmap image is not valid")
            Wrong(size, "a file without \"BM\" must raise \"Bitmap image is not valid\"", message);
    } else if (outcome == Outcome::Picture) {
        CheckPicture(image, data, size);
    } else if (outcome != Outcome::InvalidGraphic || message.empty()) {
        Wrong(size, "the decoder's failure must raise its message", message);
    }

    // A picture counts by its pixel format, a failure by its message.
    CountCombination(data, size,
                     outcome == Outcome::Picture
                         ? static_cast<std::uint32_t>(image.format())
                         : 64 + static_cast<std::uint32_t>(std::hash<std::string>{}(message) % 64));
    return 0;
}
