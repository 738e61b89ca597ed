// Reads arbitrary bytes as a property's value and compares the engine's whole
// number with a model of the accepted form written apart from the engine: one
// pass over the characters, 64-bit arithmetic that stops growing once a value
// is out of reach, no library number parsing.

#include "engine/IFEng.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Larger than any magnitude that can still be accepted (FFFFFFFF hex, 2^31
// decimal); accumulating stops here, so no digit count can overflow.
constexpr std::uint64_t Ceiling = std::uint64_t{1} << 36;

// The digit's value in the given base (10 or 16), or -1 for any other byte.
int DigitIn(char c, unsigned base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::int32_t ModelReading(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;

    unsigned base = 10;
    bool negative = false;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    if (at == text.size())
        return 0; // nothing, spaces only, or a sign or "$" without digits
    std::uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitIn(text[at], base);
        if (digit < 0)
            return 0; // any other character, a trailing space included
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > Ceiling)
            magnitude = Ceiling;
    }

    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu)
            return 0;
        // The 32-bit pattern: the upper half of the range stands for negatives.
        const std::int64_t pattern = static_cast<std::int64_t>(magnitude);
        return static_cast<std::int32_t>(pattern >= 0x80000000 ? pattern - 0x100000000 : pattern);
    }
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < -2147483648LL || value > 2147483647LL)
        return 0;
    return static_cast<std::int32_t>(value);
}

std::int32_t EngineReading(std::string_view text) {
    const RvProperty property(1, "width", text, true, true);
    return property.GetValueAsInteger();
}

void Disagree(std::string_view text, std::int32_t engine, std::int32_t model) {
    std::fprintf(stderr, "value text of %zu bytes: \"", text.size());
    for (unsigned char c : text)
        std::fprintf(stderr, c >= 0x20 && c < 0x7f && c != '"' ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\"\nengine reads %d, model reads %d\n", static_cast<int>(engine),
                 static_cast<int>(model));
    std::abort();
}

} // namespace

// A model that misreads these cannot judge the engine: stop before fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const struct {
        std::string_view text;
        std::int32_t value;
    } known[] = {
        {"50", 50},
        {"   42", 42},
        {"42 ", 0},
        {"+7", 7},
        {"-7", -7},
        {"$1F", 31},
        {"$1f", 31},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"$100000000", 0},
        {"-$10", 0},
        {"+$10", 0},
        {"$", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", 0},
        {"0002147483647", 2147483647},
        {"99999999999999999999999999", 0},
        {"1e3", 0},
        {"0x10", 0},
        {"3.5", 0},
        {"\t5", 0},
        {"", 0},
        {"   ", 0},
        {std::string_view("5\0", 2), 0},
    };
    for (const auto& k : known) {
        const std::int32_t model = ModelReading(k.text);
        if (model != k.value) {
            std::fprintf(stderr, "model reads \"%.*s\" as %d, not %d\n",
                         static_cast<int>(k.text.size()), k.text.data(), static_cast<int>(model),
                         static_cast<int>(k.value));
            std::abort();
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t engine = EngineReading(text);
    const std::int32_t model = ModelReading(text);
    if (engine != model)
        Disagree(text, engine, model);
    return 0;
}
