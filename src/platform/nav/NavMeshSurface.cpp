#include "platform/nav/NavMeshSurface.h"

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavSystem.h"

namespace rk {

namespace {

// Object names become part of a file name: anything but letters, digits, '_' and '-' turns into '_'.
void AppendFileSafe(std::string& pOut, const std::string& pName) {
    for (char c : pName) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-';
        pOut.push_back(safe ? c : '_');
    }
}

// The stored bake's resource path for a surface on pObject, awaking with pInstance; empty when the
// surface is not part of that instance or the template was made in code.
std::string StoredBakePathFor(const GameObject& pObject, const Template::Instantiation& pInstance) {
    if (pInstance.Source == nullptr || pInstance.Source->path().empty()) return {};
    std::vector<const GameObject*> chain;
    const GameObject* at = &pObject;
    while (at != nullptr && at != pInstance.Root) {
        chain.push_back(at);
        at = at->parent();
    }
    if (at == nullptr) return {}; // added to an object outside the new instance
    std::string path = pInstance.Source->path();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path.push_back(it == chain.rbegin() ? '-' : '.');
        AppendFileSafe(path, (*it)->name());
    }
    return path;
}

} // namespace

void NavMeshSurface::Awake() {
    if (const Template::Instantiation* instance = Template::Instantiating())
        mStoredBakePath = StoredBakePathFor(*gameObject(), *instance);
    BakeNow(UseStoredBakes && !mStoredBakePath.empty());
}

void NavMeshSurface::OnDestroy() {
    Engine* engine = Engine::Current();
    if (NavSystem* system = engine != nullptr ? engine->FindSystem<NavSystem>() : nullptr)
        system->ClearNavMesh(this);
}

bool NavMeshSurface::Bake() {
    // Geometry may have changed since the level started: the stored bake is for the level as shipped.
    return BakeNow(false);
}

bool NavMeshSurface::BakeNow(bool pTryStored) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("NavMeshSurface::Bake: no engine is running");
        return false;
    }
    uint32_t mask = 0;
    for (int layer : Layers) {
        if (layer < 0 || layer > 31) {
            Log::Errorf("NavMeshSurface on '{}': layer {} is not 0 to 31; it is skipped", name(), layer);
            continue;
        }
        mask |= 1u << layer;
    }
    std::vector<NavSource> sources;
    NavMeshSources::Collect(*gameObject(), mask, sources);
    mKey = NavMeshBuilder::Key(sources, Settings);
    mData = nullptr;
    if (UseCache && pTryStored) mData = NavMeshBake::Find(mStoredBakePath, mKey);
    if (mData == nullptr)
        mData = UseCache ? NavMeshBuilder::BakeCached(sources, Settings)
                         : NavMeshBuilder::Bake(sources, Settings);
    if (mData == nullptr) {
        Log::Warningf(
            "NavMeshSurface on '{}': nothing walkable was found ({} sources); agents have no navmesh", name(),
            sources.size());
        return false;
    }
    return engine->GetSystem<NavSystem>().SetNavMesh(mData, this);
}

} // namespace rk
