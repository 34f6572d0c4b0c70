#include "platform/java/JavaTestVm.h"

#include <gtest/gtest.h>

namespace {

// One VM per process, started before the first test: a JVM cannot be created twice.
class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override { rk::test::StartTestVm({RK_JNI_TEST_JAR}); }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment());

} // namespace
