/*
 * Gathers bake geometry from an object tree: its boxes first, then what each registered collector
 * appends to the same list.
 */
#include "platform/nav/NavSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshBox.h"

#include <utility>

namespace rk {

namespace {
struct Entry {
    int Id;
    NavSourceCollector Collector;
};
std::vector<Entry>& Collectors() {
    // Built on first use, so collectors can be added during static initialisation of other files.
    static std::vector<Entry> sCollectors;
    return sCollectors;
}
// Ids are not reused, so a stale one removes nothing.
int sNextId = 1;
} // namespace

int NavMeshSources::AddCollector(NavSourceCollector pCollector) {
    const int id = sNextId++;
    Collectors().push_back({id, std::move(pCollector)});
    return id;
}

void NavMeshSources::RemoveCollector(int pId) {
    auto& list = Collectors();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Id == pId) {
            list.erase(it);
            return;
        }
}

void NavMeshSources::Collect(const GameObject& pRoot, uint32_t pLayerMask, std::vector<NavSource>& pOut) {
    for (NavMeshBox* box : pRoot.GetComponentsInChildren<NavMeshBox>()) {
        NavSource source;
        source.Shape = NavSourceShape::Box;
        source.LocalToWorld = box->transform()->localToWorldMatrix();
        source.Center = box->Center;
        source.Size = box->Size;
        source.Walkable = box->Walkable;
        pOut.push_back(std::move(source));
    }
    // Collectors run in the order added; one that adds or removes collectors here would invalidate
    // this loop.
    for (const Entry& entry : Collectors())
        entry.Collector(pRoot, pLayerMask, pOut);
}

} // namespace rk
