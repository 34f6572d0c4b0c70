#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

// clang-format off
#define ZRB_FUNCTION_TYPE_LIST(X) \
    X(Function_wangz, 0)          \
    X(Function_bing, 1)           \
    X(Function_IA, 2)             \
    X(Function_IP, 3)             \
    X(Function_name, 4)           \
    X(Function_other1, 5)         \
    X(Function_other2, 6)         \
    X(Function_other3, 7)
// clang-format on
/// Functions the publisher can switch remotely; they travel by name.
ZRB_ENUM_CLASS(FunctionType, ZRB_FUNCTION_TYPE_LIST);
ZRB_ENUM_INFO(FunctionType, ZRB_FUNCTION_TYPE_LIST);

} // namespace Zorbel
