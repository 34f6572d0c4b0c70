#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// Keys of the game's switches (the key is the enumerator's name).
enum class DataKey : int32_t { ToggleSound = 0, ToggleVibrate = 1 };
/// Keys of the debug panel's toggles (the key is the enumerator's name).
enum class ToggleKey : int32_t { LockEnemy = 0, BulletTime = 1 };
/// Keys of the debug panel's value cells (the key is the enumerator's name).
enum class ValueKey : int32_t { MoveSpeed = 0 };

/// How a preference entry is encoded in the store.
enum class PrefKind { Int, Float, Bool, Text, Long, List };

/// Every preference key the game and the SDK bridge store, with its encoding and the value an absent
/// entry reads as. All writers take their key names from here so that none collide.
struct PrefKeys {
    // Progress (GameManager).
    static constexpr std::string_view CURRENT_LEVEL = "CurrentLevel"; ///< int, absent 1, stored >= 1
    static constexpr int CURRENT_LEVEL_DEFAULT = 1;
    static constexpr std::string_view CURRENT_ROLE_ID = "CurrentRoleID";     ///< int, absent 0
    static constexpr std::string_view UNLOCKED_ROLE = "UnlockedRole";        ///< int, absent 0, read only
    static constexpr std::string_view UNLOCKED_ROLE_IDS = "UnlockedRoleIDs"; ///< list of decimal role ids
    static constexpr std::string_view UNLOCKED_ROLE_IDS_DEFAULT = "0";       ///< the list holding role 0
    static constexpr std::string_view UNLOCK_PROGRESS = "UnlockProgress";    ///< int 0..100, absent 0
    static constexpr std::string_view CUR_UNLOCKED_ROLE_ID = "CurUnlockedRoleID"; ///< int, absent -1 (none)
    static constexpr int CUR_UNLOCKED_ROLE_ID_DEFAULT = -1;
    static constexpr std::string_view SKIN_DISPLAY_INDEX = "SkinDisplayIndex"; ///< int, absent -1 (none)
    static constexpr int SKIN_DISPLAY_INDEX_DEFAULT = -1;
    static constexpr std::string_view FIRST_IN = "FirstIn"; ///< bool, absent false

    // Settings (DataKey).
    static constexpr std::string_view TOGGLE_SOUND = "ToggleSound";     ///< bool, absent false
    static constexpr std::string_view TOGGLE_VIBRATE = "ToggleVibrate"; ///< bool, absent false

    // Debug panel and build defaults (ToggleKey, ValueKey). The build defaults also store the int 1 under
    // the running build's unique identifier, which is only known at run time and so has no constant here.
    static constexpr std::string_view MOVE_SPEED = "MoveSpeed"; ///< float, absent 0
    static constexpr float MOVE_SPEED_BUILD_DEFAULT = 3.5f;
    static constexpr std::string_view LOCK_ENEMY = "LockEnemy";   ///< bool, absent false
    static constexpr std::string_view BULLET_TIME = "BulletTime"; ///< bool, absent false

    // SDK facade counters, read and written on the store directly rather than through DataManager.
    static constexpr std::string_view LOGIN_COUNT = "mLoginCount";            ///< int, absent 0
    static constexpr std::string_view PASS_COUNT = "mPassCount";              ///< int, absent 0
    static constexpr std::string_view HAS_POPPED_REVIEW = "mHasPoppedReview"; ///< int 1 or 0, absent 0

    /// Every key beginning with this is reserved for the SDK bridge's own utility functions.
    static constexpr std::string_view SDK_RESERVED_PREFIX = "Zorbel_";

    struct Entry {
        std::string_view Key;
        PrefKind Kind;
    };
    /// The fixed keys above, for checks over the whole table.
    static constexpr std::array<Entry, 16> ALL = {{
        {CURRENT_LEVEL, PrefKind::Int},
        {CURRENT_ROLE_ID, PrefKind::Int},
        {UNLOCKED_ROLE, PrefKind::Int},
        {UNLOCKED_ROLE_IDS, PrefKind::List},
        {UNLOCK_PROGRESS, PrefKind::Int},
        {CUR_UNLOCKED_ROLE_ID, PrefKind::Int},
        {SKIN_DISPLAY_INDEX, PrefKind::Int},
        {FIRST_IN, PrefKind::Bool},
        {TOGGLE_SOUND, PrefKind::Bool},
        {TOGGLE_VIBRATE, PrefKind::Bool},
        {MOVE_SPEED, PrefKind::Float},
        {LOCK_ENEMY, PrefKind::Bool},
        {BULLET_TIME, PrefKind::Bool},
        {LOGIN_COUNT, PrefKind::Int},
        {PASS_COUNT, PrefKind::Int},
        {HAS_POPPED_REVIEW, PrefKind::Int},
    }};
};

/// The key string of an enumerator: its name; empty for a value outside the enumeration.
constexpr std::string_view KeyName(DataKey pKey) {
    switch (pKey) {
    case DataKey::ToggleSound:
        return PrefKeys::TOGGLE_SOUND;
    case DataKey::ToggleVibrate:
        return PrefKeys::TOGGLE_VIBRATE;
    }
    return {};
}
constexpr std::string_view KeyName(ToggleKey pKey) {
    switch (pKey) {
    case ToggleKey::LockEnemy:
        return PrefKeys::LOCK_ENEMY;
    case ToggleKey::BulletTime:
        return PrefKeys::BULLET_TIME;
    }
    return {};
}
constexpr std::string_view KeyName(ValueKey pKey) {
    switch (pKey) {
    case ValueKey::MoveSpeed:
        return PrefKeys::MOVE_SPEED;
    }
    return {};
}
