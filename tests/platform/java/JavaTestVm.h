#pragma once

#include <string>
#include <vector>

namespace rk::test {

/// Starts the process's one Java VM for a test binary (call it from a GoogleTest global environment):
/// the given class path plus the helper jar, -Xrs, and -Xcheck:jni when RK_JNI_CHECK=1, plus the options
/// in RK_JAVA_OPTIONS (space-separated). Fails the test run when the VM does not start.
void StartTestVm(const std::vector<std::string>& pClassPath, std::vector<std::string> pOptions = {});

} // namespace rk::test
