// Overflow-checked arithmetic and the exact texts of the failures the user
// reads in the error box.

#include "toolkit/Errors.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t Max = INT32_MAX;
constexpr std::int32_t Min = INT32_MIN;

struct ArithmeticCase {
    // This also becomes the last part of the test's name, so it must be unique within the table
    // and hold only letters, digits or underscores.
    const char* name;
    // Holding the function in the case lets one test body serve both CheckedAdd and CheckedSub.
    std::function<std::int32_t(std::int32_t, std::int32_t)> operation;
    std::int32_t a;
    std::int32_t b;
    std::optional<std::int32_t> result; // none: overflow
};

// Test listings show the case by its name, not as raw bytes.
void PrintTo(const ArithmeticCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedArithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(CheckedArithmetic, GivesTheSumOrRaisesIntegerOverflow) {
    const ArithmeticCase& c = GetParam();
    // A case with a result expects a plain return; an exception escaping here fails the test.
    if (c.result) {
        EXPECT_EQ(c.operation(c.a, c.b), *c.result);
        return;
    }
    try {
        c.operation(c.a, c.b);
        // ADD_FAILURE records the missing overflow without throwing, so the handler below sees
        // only what the operation raised. An exception of an unrelated type is not caught and
        // fails the test as well.
        ADD_FAILURE() << "no overflow raised";
    } catch (const EIntOverflow& e) {
        EXPECT_STREQ(e.what(), "Integer overflow");
    }
}

// The cases come in pairs on either side of a limit: Max - 34 plus 34 is exactly Max, while Max -
// 33 plus 34 is one too many. Subtracting Min needs its own cases because -Min does not fit in 32
// bits: 0 - Min overflows, yet -1 - Min is exactly Max. Operands of opposite sign cannot overflow
// a sum, so Max plus Min gives -1.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, CheckedArithmetic,
    testing::Values(ArithmeticCase{"AddSmall", CheckedAdd, 1, 34, 35},
                    ArithmeticCase{"AddNegative", CheckedAdd, -5, 3, -2},
                    ArithmeticCase{"AddUpToMax", CheckedAdd, Max - 34, 34, Max},
                    ArithmeticCase{"AddPastMax", CheckedAdd, Max - 33, 34, std::nullopt},
                    ArithmeticCase{"AddOneToMax", CheckedAdd, Max, 1, std::nullopt},
                    ArithmeticCase{"AddDownToMin", CheckedAdd, Min + 1, -1, Min},
                    ArithmeticCase{"AddBelowMin", CheckedAdd, Min, -1, std::nullopt},
                    ArithmeticCase{"AddMinToMax", CheckedAdd, Max, Min, -1},
                    ArithmeticCase{"AddMaxToMax", CheckedAdd, Max, Max, std::nullopt},
                    ArithmeticCase{"AddMinToMin", CheckedAdd, Min, Min, std::nullopt},
                    ArithmeticCase{"SubSmall", CheckedSub, 35, 34, 1},
                    ArithmeticCase{"SubDownToMin", CheckedSub, Min + 1, 1, Min},
                    ArithmeticCase{"SubBelowMin", CheckedSub, Min, 1, std::nullopt},
                    ArithmeticCase{"SubNegativeUpToMax", CheckedSub, Max - 1, -1, Max},
                    ArithmeticCase{"SubNegativePastMax", CheckedSub, Max, -1, std::nullopt},
                    ArithmeticCase{"SubMinFromZero", CheckedSub, 0, Min, std::nullopt},
                    ArithmeticCase{"SubMinFromMinusOne", CheckedSub, -1, Min, Max},
                    ArithmeticCase{"SubMinFromMin", CheckedSub, Min, Min, 0},
                    ArithmeticCase{"SubMaxFromMin", CheckedSub, Min, Max, std::nullopt}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) { return info.param.name; });

struct MessageCase {
    const char* name;
    // The test calls this twice, first directly and then through Guarded, so it must raise the
    // same failure each time.
    std::function<void()> raise;
    // The text as the exception carries it, without the full stop that the report adds.
    std::string message;
};

// Test listings show the case by its name, not as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureMessage : public testing::TestWithParam<MessageCase> {};

// The failure carries the text, and the default error report shows it
// followed by "." under the application's title.
TEST_P(FailureMessage, IsShownExactlyWithAFullStop) {
    const MessageCase& c = GetParam();
    // The first call checks the exception itself. Catching the base class EException lets one
    // handler serve every failure in the table.
    try {
        c.raise();
        // FAIL leaves the test at once, so the report is not examined when nothing was raised.
        FAIL() << "nothing raised";
    } catch (const EException& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }

    // The recorder has to exist before Guarded runs, so that it is there to receive the report.
    ErrorRecorder recorder;
    Guarded(c.raise);
    // This is an ASSERT because the next lines read the first report, which must exist.
    ASSERT_EQ(recorder.Reports().size(), 1u);
    EXPECT_EQ(recorder.Reports()[0].title, QStringLiteral("ombrel"));
    // For IntOverflow the exception says "Integer overflow" and the report "Integer overflow.".
    EXPECT_EQ(recorder.Reports()[0].text, QString::fromStdString(c.message + "."));
}

// The doubled single quotes around a rejected name are part of the text the user reads.
// IntOverflow raises its failure through CheckedAdd, as a real sum would, while the other cases
// throw theirs directly.
INSTANTIATE_TEST_SUITE_P(
    Texts, FailureMessage,
    testing::Values(MessageCase{"InvalidName", [] { throw EComponentError::InvalidName("a b"); },
                                "''a b'' is not a valid component name"},
                    MessageCase{"InvalidLeadingDigit",
                                [] { throw EComponentError::InvalidName("1st"); },
                                "''1st'' is not a valid component name"},
                    MessageCase{"DuplicateName",
                                [] { throw EComponentError::DuplicateName("btnarrow"); },
                                "A component named btnarrow already exists"},
                    MessageCase{"IntOverflow", [] { CheckedAdd(Max, 1); }, "Integer overflow"},
                    MessageCase{"FOpenError", [] { throw EFOpenError("Icons\\Function.bmp"); },
                                "Cannot open file Icons\\Function.bmp"},
                    MessageCase{"ReadError", [] { throw EReadError(); }, "Stream read error"},
                    MessageCase{"InvalidGraphic", [] { throw EInvalidGraphic(); },
                                "Bitmap image is not valid"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

} // namespace
