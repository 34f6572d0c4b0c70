/*
 * Stores a navmesh with the key of its inputs and hands it back only while that key still matches.
 * Find loads through Resources, whose loader, registered by InstallLoader, calls Deserialize. A
 * refused file still becomes an asset, with the reason in Problem, so Find can tell an unusable
 * file, which it warns about, from an absent one, which it passes over silently.
 */
#include "platform/nav/NavMeshBake.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBytes.h"

#include <set>

namespace rk {

namespace {

constexpr uint32_t FILE_MAGIC = 0x424e4b52; // "RKNB"
// Covers the header and key written here; the navmesh bytes after them carry a version of their
// own.
constexpr uint32_t FILE_VERSION = 1;

// Files already warned about: a template loaded again says nothing new. Reloading content forgets them,
// so a file that is still bad after an edit is named again.
std::set<std::string>& Warned() {
    static std::set<std::string> sWarned = [] {
        // Runs once, while the static is initialised. The listener calls Warned() itself, so it
        // must not fire before that initialisation has ended.
        Resources::AddCacheListener([] { Warned().clear(); });
        return std::set<std::string>();
    }();
    return sWarned;
}

void WarnOnce(const std::string& pPath, const std::string& pWhy) {
    // Keyed by path alone: a different reason for the same file stays silent until the set is
    // cleared.
    if (!Warned().insert(pPath).second) return;
    Log::Warningf("NavMeshSurface: the stored bake '{}{}' {}; the navmesh is baked at load instead (run "
                  "rk_navbake to store it again)",
                  pPath, NavMeshBake::EXTENSION, pWhy);
}

} // namespace

std::vector<uint8_t> NavMeshBake::Serialize() const {
    std::vector<uint8_t> out;
    nav::PutBytes(out, FILE_MAGIC);
    nav::PutBytes(out, FILE_VERSION);
    // The key goes out field by field, which keeps struct padding out of the file; Deserialize has
    // to read the same order.
    nav::PutBytes(out, Key.Sources);
    nav::PutBytes(out, Key.Vertices);
    nav::PutBytes(out, Key.Indices);
    nav::PutBytes(out, Key.Bytes);
    nav::PutBytes(out, Key.HashA);
    nav::PutBytes(out, Key.HashB);
    if (Data != nullptr) {
        const std::vector<uint8_t> data = Data->Serialize();
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

std::shared_ptr<NavMeshBake> NavMeshBake::Deserialize(const std::vector<uint8_t>& pBytes) {
    auto bake = std::make_shared<NavMeshBake>();
    size_t at = 0;
    uint32_t magic = 0, version = 0;
    if (!nav::GetBytes(pBytes, at, magic) || magic != FILE_MAGIC || !nav::GetBytes(pBytes, at, version) ||
        version != FILE_VERSION) {
        bake->Problem = "is not a stored navmesh bake of this version";
        return bake;
    }
    NavBakeKey key;
    if (!nav::GetBytes(pBytes, at, key.Sources) || !nav::GetBytes(pBytes, at, key.Vertices) ||
        !nav::GetBytes(pBytes, at, key.Indices) || !nav::GetBytes(pBytes, at, key.Bytes) ||
        !nav::GetBytes(pBytes, at, key.HashA) || !nav::GetBytes(pBytes, at, key.HashB)) {
        bake->Problem = "is cut short in its key";
        return bake;
    }
    bake->Key = key;
    // Takes everything after the key. NavMeshData::Deserialize refuses leftover bytes, so a file
    // with something appended is rejected too.
    bake->Data = NavMeshData::Deserialize(
        std::vector<uint8_t>(pBytes.begin() + static_cast<std::ptrdiff_t>(at), pBytes.end()));
    if (bake->Data == nullptr) bake->Problem = "holds no whole navmesh (cut short or damaged)";
    return bake;
}

std::shared_ptr<const NavMeshData> NavMeshBake::Find(const std::string& pPath, const NavBakeKey& pKey) {
    auto stored = Resources::Load<NavMeshBake>(pPath);
    if (stored == nullptr) return nullptr; // no stored bake: baking at load is the normal case
    if (!stored->Problem.empty()) {
        WarnOnce(pPath, stored->Problem);
        return nullptr;
    }
    if (!(stored->Key == pKey)) {
        WarnOnce(pPath, "was baked from other geometry or settings than the level has now");
        return nullptr;
    }
    return stored->Data;
}

void NavMeshBake::InstallLoader() {
    Resources::RegisterLoader<NavMeshBake>([](const std::string& pPath) -> std::shared_ptr<Asset> {
        auto file = Resources::FindFile(pPath, {EXTENSION});
        // Null stands for "no such file", which Find treats as normal.
        if (!file) return nullptr;
        auto text = Resources::ReadFile(*file);
        // A file that exists but cannot be read is refused like a damaged one, not taken for absent.
        auto bake = text ? Deserialize(std::vector<uint8_t>(text->begin(), text->end()))
                         : std::make_shared<NavMeshBake>();
        if (!text) bake->Problem = "cannot be read";
        return bake;
    });
}

} // namespace rk
