/*
 * Builds the texts of the two component-name errors and adds or subtracts 32-bit integers,
 * throwing instead of wrapping.
 */
#include "toolkit/Errors.h"

EComponentError EComponentError::InvalidName(const std::string& name) {
    return EComponentError("''" + name + "'' is not a valid component name");
}

EComponentError EComponentError::DuplicateName(const std::string& name) {
    return EComponentError("A component named " + name + " already exists");
}

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    // True means the exact sum did not fit: 2147483647 + 1 throws.
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}
