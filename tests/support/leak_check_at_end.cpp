// Sanitizer builds only: a test program looks for leaks once its last test has run, while every
// thread it started is still at rest, rather than at its exit, where the graphics driver's
// threads wind down under the leak checker's tracer and have crashed it.

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckAtEnd : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

// gtest owns the environment.
const ::testing::Environment* const kLeakCheck =
    ::testing::AddGlobalTestEnvironment(new LeakCheckAtEnd);

}  // namespace
