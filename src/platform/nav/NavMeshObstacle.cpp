/*
 * Lists an obstacle with NavSystem while it is enabled; the carving happens there.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/Engine.h"
#include "platform/nav/NavSystem.h"

namespace rk {

void NavMeshObstacle::OnEnable() {
    if (Engine* engine = Engine::Current()) engine->GetSystem<NavSystem>().Register(this);
}

void NavMeshObstacle::OnDisable() {
    // Unregister also lifts a live cut; a missing system is tolerated.
    Engine* engine = Engine::Current();
    if (NavSystem* system = engine != nullptr ? engine->FindSystem<NavSystem>() : nullptr)
        system->Unregister(this);
}

} // namespace rk
