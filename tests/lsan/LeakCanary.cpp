// A leak of our own, made on purpose: run under the suppressions that hide
// system libraries' leaks, LeakSanitizer must still report it. A suppression
// that matched too widely (a C library, the executable, a bare "*") would
// silence it and fail the test that runs this program.
#include <cstdio>

namespace {

[[gnu::noinline]] int* LeakOfOurOwn() {
    return new int[8]{1, 2, 3, 4, 5, 6, 7, 8};
}

} // namespace

int main() {
    // Kept in a volatile pointer that is then overwritten, so the block is
    // unreachable when the process exits.
    int* volatile block = LeakOfOurOwn();
    std::printf("allocated %d\n", block[7]);
    block = nullptr;
    return 0;
}
