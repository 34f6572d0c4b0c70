/*
 * Publishes the navigation types to the shared TypeRegistry under text names, so that code working
 * from names can reach the C++ members behind them. The bake loader is installed first, then the
 * obstacle shape enum and the bake settings record are registered, and the components follow. Each
 * Struct or Component call opens one type, and the Field calls chained to it pair a name with a
 * member pointer of that type.
 */
#include "platform/nav/NavTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshBox.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"

namespace rk {

void RegisterNavTypes() {
    NavMeshBake::InstallLoader();
    TypeRegistry& registry = TypeRegistry::Instance();
    // The pairs are written by hand, so an enumerator added to NavMeshObstacleShape has no name in
    // the registry until it is listed here too.
    registry.Enum<NavMeshObstacleShape>("NavMeshObstacleShape", {{"Box", NavMeshObstacleShape::Box},
                                                                 {"Capsule", NavMeshObstacleShape::Capsule}});
    // The compiler checks the member pointers but not the strings: renaming a C++ member leaves
    // its registered name as it was, and changing a string changes the name others must use.
    registry.Struct<NavBakeSettings>("NavBakeSettings")
        .Field("CellSize", &NavBakeSettings::CellSize)
        .Field("CellHeight", &NavBakeSettings::CellHeight)
        .Field("AgentRadius", &NavBakeSettings::AgentRadius)
        .Field("AgentHeight", &NavBakeSettings::AgentHeight)
        .Field("MaxClimb", &NavBakeSettings::MaxClimb)
        .Field("MaxSlope", &NavBakeSettings::MaxSlope)
        .Field("TileSize", &NavBakeSettings::TileSize)
        .Field("MaxObstacles", &NavBakeSettings::MaxObstacles);
    registry.Component<NavMeshAgent>("NavMeshAgent")
        .Field("Speed", &NavMeshAgent::Speed)
        .Field("Acceleration", &NavMeshAgent::Acceleration)
        .Field("AngularSpeed", &NavMeshAgent::AngularSpeed)
        .Field("StoppingDistance", &NavMeshAgent::StoppingDistance)
        .Field("Radius", &NavMeshAgent::Radius)
        .Field("Height", &NavMeshAgent::Height)
        .Field("UpdateRotation", &NavMeshAgent::UpdateRotation);
    // Fields are registered for the type, not for one object, so the sizes for both box and
    // capsule are present whatever Shape holds.
    registry.Component<NavMeshObstacle>("NavMeshObstacle")
        .Field("Shape", &NavMeshObstacle::Shape)
        .Field("Center", &NavMeshObstacle::Center)
        .Field("Size", &NavMeshObstacle::Size)
        .Field("Radius", &NavMeshObstacle::Radius)
        .Field("Height", &NavMeshObstacle::Height)
        .Field("Carving", &NavMeshObstacle::Carving)
        .Field("CarveOnlyStationary", &NavMeshObstacle::CarveOnlyStationary)
        .Field("CarvingMoveThreshold", &NavMeshObstacle::CarvingMoveThreshold)
        .Field("CarvingTimeToStationary", &NavMeshObstacle::CarvingTimeToStationary);
    registry.Component<NavMeshBox>("NavMeshBox")
        .Field("Center", &NavMeshBox::Center)
        .Field("Size", &NavMeshBox::Size)
        .Field("Walkable", &NavMeshBox::Walkable);
    registry.Component<NavMeshSurface>("NavMeshSurface")
        .Field("Layers", &NavMeshSurface::Layers)
        .Field("Settings", &NavMeshSurface::Settings)
        .Field("UseCache", &NavMeshSurface::UseCache);
}

} // namespace rk
