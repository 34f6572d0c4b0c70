#pragma once

// The flat byte form stored bakes are written in: fixed-size values in the machine's own byte order
// (every target is little-endian). Private to the nav module.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rk::nav {

/// Appends a value's bytes.
template <class T>
void PutBytes(std::vector<uint8_t>& pOut, const T& pValue) {
    const auto* p = reinterpret_cast<const uint8_t*>(&pValue);
    pOut.insert(pOut.end(), p, p + sizeof(T));
}

/// Reads a value at pAt and moves past it; false (pAt unchanged) when the bytes end first.
template <class T>
bool GetBytes(const std::vector<uint8_t>& pIn, size_t& pAt, T& pValue) {
    if (pAt + sizeof(T) > pIn.size()) return false;
    std::memcpy(&pValue, pIn.data() + pAt, sizeof(T));
    pAt += sizeof(T);
    return true;
}

} // namespace rk::nav
