#pragma once

#include "sdkbridge/ZRBEnumNames.h"

namespace Zorbel {

/// Functions the publisher can switch remotely; they travel by name.
enum class FunctionType : int32_t {
    Function_wangz = 0,
    Function_bing = 1,
    Function_IA = 2,
    Function_IP = 3,
    Function_name = 4,
    Function_other1 = 5,
    Function_other2 = 6,
    Function_other3 = 7
};

template <>
struct ZRBEnumInfo<FunctionType> {
    static constexpr std::array<std::pair<FunctionType, std::string_view>, 8> ENTRIES = {{
        {FunctionType::Function_wangz, "Function_wangz"},
        {FunctionType::Function_bing, "Function_bing"},
        {FunctionType::Function_IA, "Function_IA"},
        {FunctionType::Function_IP, "Function_IP"},
        {FunctionType::Function_name, "Function_name"},
        {FunctionType::Function_other1, "Function_other1"},
        {FunctionType::Function_other2, "Function_other2"},
        {FunctionType::Function_other3, "Function_other3"},
    }};
};

} // namespace Zorbel
