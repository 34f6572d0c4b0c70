/*
 * Builds a role's picture names from a fixed prefix and the padded id: 7 gives "Leg_07",
 * "LegBar_07" and "LegBG_07".
 */
#include "foundation/Consts.h"

#include <fmt/format.h>

namespace {
std::string TwoDigits(int pIndex) {
    // Padding only: longer ids keep every digit.
    return fmt::format("{:0>2}", pIndex);
}
} // namespace

std::string ConstFunc::LegIconNameOfID(int pIndex) {
    return "Leg_" + TwoDigits(pIndex);
}
std::string ConstFunc::LegBarNameOfID(int pIndex) {
    return "LegBar_" + TwoDigits(pIndex);
}
std::string ConstFunc::LegBgNameOfID(int pIndex) {
    return "LegBG_" + TwoDigits(pIndex);
}
