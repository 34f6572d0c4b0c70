#pragma once

#include <cstdint>
#include <string>

/// The remote tuning parameters; an enumerator's name is its key in the online configuration.
enum class ZRBParamKey : int32_t { LockEnemy = 0, BulletTime = 1, SkinIDList = 2 };

/// The online-configuration key of a parameter ("LockEnemy"); a value without a name gives its decimal text.
inline std::string ZRBParamKeyName(ZRBParamKey pKey) {
    switch (pKey) {
    case ZRBParamKey::LockEnemy:
        return "LockEnemy";
    case ZRBParamKey::BulletTime:
        return "BulletTime";
    case ZRBParamKey::SkinIDList:
        return "SkinIDList";
    }
    return std::to_string(static_cast<int32_t>(pKey));
}
