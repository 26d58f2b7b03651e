// The program with one leak planted before it starts: the sanitizer build's
// check that a leak of ours is reported while Mesa's driver is set aside.
#include <cstdlib>

#include "program.h"

namespace {

// A block nothing points at once this returns.
__attribute__((noinline)) void plantLeak() {
    auto* volatile block = static_cast<char*>(std::malloc(4096));  // NOLINT: the planted leak
    block[0] = 1;
}

}  // namespace

int main(int argc, char** argv) {
    plantLeak();
    return teatableMain(argc, argv);
}
