#include "platform/java/JavaTestVm.h"

#include <gtest/gtest.h>

namespace {

// One VM per process; the double records instead of simulating.
class SdkDoubleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { rk::test::StartTestVm({RK_SDKDOUBLE_JAR}, {"-Droomkick.sdkdouble.mode=record"}); }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new SdkDoubleEnvironment());

} // namespace
