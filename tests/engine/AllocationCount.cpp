// Every allocation through operator new in the engine tests is counted, so
// that a test can tell that an operation made none. Kept apart from the tests
// so that no new-expression is compiled next to the replacements.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
unsigned long Allocations = 0;
}

unsigned long AllocationCount() {
    return Allocations;
}

void* operator new(std::size_t size) {
    ++Allocations;
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
