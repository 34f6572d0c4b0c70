#pragma once

// A navmesh bake stored as content beside the template it was baked from, with the key of its inputs,
// so that a level start can take it instead of baking. Written by tools/NavBake.cpp (rk_navbake).

#include "platform/assets/Asset.h"
#include "platform/nav/NavMeshBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rk {

/// One stored bake: the key of the sources and settings it was baked from, and the bake.
class NavMeshBake final : public Asset {
public:
    /// The file extension of a stored bake.
    static constexpr const char* EXTENSION = ".navbake";

    /// The key of the inputs the bake was made from.
    NavBakeKey Key;
    /// The bake; null when the file did not read as a whole stored bake.
    std::shared_ptr<const NavMeshData> Data;
    /// Why the file was refused; empty when it read whole.
    std::string Problem;

    /// The file form: a magic, a version, the key, then NavMeshData::Serialize's bytes.
    std::vector<uint8_t> Serialize() const;
    /// Reads Serialize's form; bytes that are not one give a bake without Data and with Problem set.
    static std::shared_ptr<NavMeshBake> Deserialize(const std::vector<uint8_t>& pBytes);
    /// The bake stored at resource path pPath when its file reads whole and its key is pKey; otherwise
    /// null, after one warning naming the file and why when there is a file that cannot be used.
    static std::shared_ptr<const NavMeshData> Find(const std::string& pPath, const NavBakeKey& pKey);
    /// Teaches Resources to load stored bakes (Resources::Load<NavMeshBake>).
    static void InstallLoader();
};

} // namespace rk
