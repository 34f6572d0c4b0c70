#pragma once

#include "platform/java/JavaObject.h"
#include "platform/java/JavaResult.h"

#include <jni.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk {

/// Builds java.util.HashMap objects from C++ maps.
class JavaHashMap {
public:
    /// A new HashMap into which every pair was inserted with put(key, value), declared as java.util.HashMap.
    static JavaResult<JavaObject> From(const std::map<std::string, std::string>& pPairs);
    /// The same as a new local reference; null with pError set on failure (nothing pending, nothing leaked).
    static jobject NewLocal(JNIEnv* pEnv,
                            const std::vector<std::pair<std::string_view, std::string_view>>& pPairs,
                            std::string& pError);
};

} // namespace rk
