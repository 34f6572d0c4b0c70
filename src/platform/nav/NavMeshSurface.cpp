#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"

namespace rk {

void NavMeshSurface::Awake() {
    Bake();
}

void NavMeshSurface::OnDestroy() {
    Engine* engine = Engine::Current();
    if (NavSystem* system = engine != nullptr ? engine->FindSystem<NavSystem>() : nullptr)
        system->ClearNavMesh(this);
}

bool NavMeshSurface::Bake() {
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
    mData =
        UseCache ? NavMeshBuilder::BakeCached(sources, Settings) : NavMeshBuilder::Bake(sources, Settings);
    if (mData == nullptr) {
        Log::Warningf(
            "NavMeshSurface on '{}': nothing walkable was found ({} sources); agents have no navmesh", name(),
            sources.size());
        return false;
    }
    return engine->GetSystem<NavSystem>().SetNavMesh(mData, this);
}

} // namespace rk
