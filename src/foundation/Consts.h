#pragma once

#include <string>

/// Resource paths shared by the screens and effects.
struct ConstStr {
    static constexpr const char* PATH_LEG_ICON = "Textures/Icons/SkinIcons/";
    static constexpr const char* PATH_LEG_PROGRESS = "Textures/Icons/ProgressIcons/";
    static constexpr const char* PATH_BOSS_ICON = "Textures/Icons/BossIcons/";
    static constexpr const char* PATH_FX = "Prefabs/FX/";
};

/// Shared numeric constants.
struct ConstInt {
    /// Seconds before the lose screen's secondary button and the win screen's next button appear.
    static constexpr int BUTTON_DELAY = 2;
};

/// Picture names of a role.
struct ConstFunc {
    /// "Leg_" and the role id, at least two digits ("Leg_03", "Leg_123").
    static std::string LegIconNameOfID(int pIndex);
    /// "LegBar_" and the two-digit role id.
    static std::string LegBarNameOfID(int pIndex);
    /// "LegBG_" and the two-digit role id.
    static std::string LegBgNameOfID(int pIndex);
};
