#pragma once

#include "sdkbridge/ZRBEnumNames.h"

#include <cstdint>
#include <string>

#define ZRB_PARAM_KEY_LIST(X) X(LockEnemy, 0) X(BulletTime, 1) X(SkinIDList, 2)
/// The remote tuning parameters; an enumerator's name is its key in the online configuration.
ZRB_ENUM_CLASS(ZRBParamKey, ZRB_PARAM_KEY_LIST);

namespace Zorbel {
ZRB_ENUM_INFO(ZRBParamKey, ZRB_PARAM_KEY_LIST);
} // namespace Zorbel

/// The online-configuration key of a parameter ("LockEnemy"); a value without a name gives its decimal text.
inline std::string ZRBParamKeyName(ZRBParamKey pKey) {
    return Zorbel::EnumName(pKey);
}
