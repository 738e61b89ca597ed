#pragma once
// The failures the editor reports: one small hierarchy whose messages are the
// texts the user reads in the error box (followed there by ".").

#include <cstdint>
#include <stdexcept>
#include <string>

class EException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Naming a component: invalid identifier or a duplicate within its owner.
class EComponentError : public EException {
public:
    using EException::EException;
    static EComponentError InvalidName(const std::string& name);
    static EComponentError DuplicateName(const std::string& name);
};

class EIntOverflow : public EException {
public:
    EIntOverflow() : EException("Integer overflow") {}
};

class EFOpenError : public EException {
public:
    explicit EFOpenError(const std::string& path) : EException("Cannot open file " + path) {}
};

class EReadError : public EException {
public:
    EReadError() : EException("Stream read error") {}
};

class EInvalidGraphic : public EException {
public:
    EInvalidGraphic() : EException("Bitmap image is not valid") {}
    using EException::EException;
};

// Overflow-checked 32-bit arithmetic for positions and sizes.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);
std::int32_t CheckedSub(std::int32_t a, std::int32_t b);
