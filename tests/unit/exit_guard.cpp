// The handlers end the program with exit(0). A test that runs one in-process
// by mistake would end the whole test binary with status 0, which reads as a
// pass. This guard turns an exit() from the test process itself, before the
// tests are done, into a failing status. Death-test children (forked, with
// their own pid) keep the status they exit with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

pid_t testProcess = 0;
bool testsDone = false;

void failEarlyExit() {
    if (getpid() == testProcess && !testsDone) {
        std::fprintf(stderr, "exit() was called inside a test, outside a death test\n");
        std::_Exit(1);
    }
}

class ExitGuard : public ::testing::Environment {
public:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "fast");  // children are forks of this process
        testProcess = getpid();
        std::atexit(failEarlyExit);
    }
    void TearDown() override { testsDone = true; }
};

[[maybe_unused]] ::testing::Environment* const kExitGuard =
    ::testing::AddGlobalTestEnvironment(new ExitGuard);

}  // namespace
