/*
 * Gathers the VM options from the caller and two environment variables, then starts the VM and
 * records a fatal test failure if that does not succeed.
 */
#include "platform/java/JavaTestVm.h"

#include "platform/java/JavaVm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace rk::test {

void StartTestVm(const std::vector<std::string>& pClassPath, std::vector<std::string> pOptions) {
    const char* check = std::getenv("RK_JNI_CHECK");
    if (check != nullptr && std::string(check) == "1") pOptions.emplace_back("-Xcheck:jni");
    if (const char* extra = std::getenv("RK_JAVA_OPTIONS")) {
        // Splitting at whitespace means that a single option cannot contain a space.
        std::istringstream words(extra);
        for (std::string word; words >> word;)
            pOptions.push_back(word);
    }
    JavaVmOptions options;
    options.ClassPath = pClassPath;
    options.Options = std::move(pOptions);
    ASSERT_TRUE(JavaVm::Create(options)) << "the Java VM did not start";
}

} // namespace rk::test
