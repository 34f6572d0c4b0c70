/*
 * Exercises the path from navmesh sources to a live, walkable mesh. A level template bakes when it
 * is instantiated and shares a cached bake when geometry and place repeat, a registered collector
 * feeds sources to a surface, and input with nothing to stand on yields a null bake. The last test
 * sends a bake through its byte form and back and compares the paths found on both. Cache counts
 * are absolute, which works because the fixture empties the bake cache around each test.
 */
#include "NavFixture.h"

#include "platform/assets/Template.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshBox.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavTypes.h"

#include <nlohmann/json.hpp>

namespace rk::test {
namespace {

class NavBakeTest : public NavFixture {
protected:
    // The level template names its components by string, so the nav types are registered before a
    // test compiles it.
    NavBakeTest() { RegisterNavTypes(); }
};

TEST_F(NavBakeTest, ALevelTemplateBakesAtLoadAndReusesTheBake) {
    std::vector<std::string> errors;
    auto level = LevelTemplate(errors);
    ASSERT_TRUE(errors.empty()) << errors.front();

    // Instantiating is enough to bake: the surface has its data on the next line, before a frame
    // has run.
    GameObject* first = Object::Instantiate(level);
    auto* surface = first->GetComponent<NavMeshSurface>();
    ASSERT_NE(surface->Data(), nullptr);
    EXPECT_FLOAT_EQ(surface->Data()->Settings.AgentRadius, 0.3f);
    EXPECT_TRUE(Nav().HasNavMesh());
    auto* guard = first->GetComponentInChildren<NavMeshAgent>();
    mEngine->StepFrame();
    ASSERT_TRUE(guard->isOnNavMesh());
    // The guard starts at z = -6 and the 4 m block sits between it and z = 6, so the walk needs a
    // detour. The straight 12 m would take 3 s at speed 4; 8 s leaves room for it.
    ASSERT_TRUE(guard->SetDestination({0, 0, 6}));
    EXPECT_TRUE(WalkTo(guard, {0, 0, 6}, 8.f));

    // The same level again at the same place: the bake is the cached one.
    const auto firstBake = surface->Data();
    // firstBake is a shared pointer taken before this, so the bake outlives its level and the
    // pointer comparisons below cannot be fooled by a reused address.
    Object::DestroyImmediate(first);
    EXPECT_FALSE(Nav().HasNavMesh());
    GameObject* second = Object::Instantiate(level);
    EXPECT_EQ(second->GetComponent<NavMeshSurface>()->Data(), firstBake);
    EXPECT_EQ(NavMeshBuilder::CachedCount(), 1);
    Object::DestroyImmediate(second);

    // Elsewhere, it is different geometry and bakes anew.
    GameObject* moved = Object::Instantiate(level, {30, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(moved->GetComponent<NavMeshSurface>()->Data(), firstBake);
    EXPECT_EQ(NavMeshBuilder::CachedCount(), 2);
    glm::vec3 onMesh;
    // Moved by 30, the floor covers x from 20 to 40. A hit at x = 30 and a miss at x = 0 show that
    // the live mesh is the moved one.
    EXPECT_TRUE(Nav().SamplePosition({30, 0, 5}, 0.5f, onMesh));
    EXPECT_FALSE(Nav().SamplePosition({0, 0, 5}, 0.5f, onMesh));
}

TEST_F(NavBakeTest, CollectorsFeedCollidersOfTheSurfacesLayers) {
    // Stands in for the physics module: every object on a chosen layer is a 20 m floor slab.
    uint32_t seenMask = 0;
    // Registered before the surface is added, because adding the component is what runs the bake
    // and calls this.
    const int id = NavMeshSources::AddCollector(
        [&](const GameObject& pRoot, uint32_t pMask, std::vector<NavSource>& pOut) {
            seenMask = pMask;
            for (const auto& child : pRoot.children()) {
                if ((pMask & (1u << child->layer())) == 0) continue;
                NavSource slab;
                slab.LocalToWorld = child->transform()->localToWorldMatrix();
                // Half a metre down with a height of 1 puts the slab's top level with the object's
                // own origin.
                slab.Center = {0, -0.5f, 0};
                slab.Size = {20, 1, 20};
                pOut.push_back(slab);
            }
        });
    GameObject* level = GameObject::Create("Map");
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(10);
    ground->transform()->SetParent(level->transform());
    GameObject* prop = GameObject::Create("Prop");
    prop->SetLayer(0);
    prop->transform()->SetPosition({0, 5, 0});
    prop->transform()->SetParent(level->transform());
    auto* surface = level->AddComponent<NavMeshSurface>();
    // The collector captures seenMask by reference, so it is taken out before that local goes out
    // of scope.
    NavMeshSources::RemoveCollector(id);

    // A surface left at its defaults asks for layers 9 and 10. Ground on layer 10 passes the mask
    // test above, the prop on layer 0 does not.
    EXPECT_EQ(seenMask, (1u << 9) | (1u << 10));
    ASSERT_NE(surface->Data(), nullptr);
    glm::vec3 onMesh;
    EXPECT_TRUE(Nav().SamplePosition({3, 0, 3}, 0.3f, onMesh));
    EXPECT_NEAR(onMesh.y, 0.f, 0.15f);
    EXPECT_FALSE(Nav().SamplePosition({3, 5, 3}, 0.3f, onMesh)); // the layer-0 prop was not baked
}

TEST_F(NavBakeTest, NothingWalkableLeavesNoNavMesh) {
    LogCapture log;
    struct Case {
        const char* Name;
        std::vector<NavSource> Sources;
    };
    const Case cases[] = {
        {"no sources", {}},
        {"only blocking boxes", {Box({0, 0, 0}, {5, 1, 5}, false)}},
        {"a ledge narrower than the agent", {Box({0, 0, 0}, {0.3f, 0.2f, 0.3f})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NavMeshBuilder::Bake(c.Sources, NavBakeSettings{}), nullptr);
    }
    // A total over the three cases, hence the one capture opened before the loop.
    EXPECT_GE(log.Count("NavMeshBuilder"), 3);
}

TEST_F(NavBakeTest, AStoredBakeLoadsBackIntoTheSameMesh) {
    auto baked = NavMeshBuilder::Bake({Floor(), Box({0, 1, 0}, {4, 2, 4})}, NavBakeSettings{});
    ASSERT_NE(baked, nullptr);
    const std::vector<uint8_t> bytes = baked->Serialize();
    auto loaded = NavMeshData::Deserialize(bytes);
    ASSERT_NE(loaded, nullptr);
    // The layers are compared directly first; the paths below then show that the loaded data also
    // works as a live mesh.
    EXPECT_EQ(loaded->Layers, baked->Layers);

    std::vector<glm::vec3> fromBake, fromFile;
    ASSERT_TRUE(Nav().SetNavMesh(baked));
    ASSERT_TRUE(Nav().CalculatePath({0, 0, -6}, {0, 0, 6}, fromBake));
    ASSERT_TRUE(Nav().SetNavMesh(loaded));
    ASSERT_TRUE(Nav().CalculatePath({0, 0, -6}, {0, 0, 6}, fromFile));
    EXPECT_EQ(fromBake, fromFile);
    EXPECT_GT(fromBake.size(), 2u); // it bends round the block

    // Damaged bytes are refused whole.
    for (size_t cut : {size_t(0), size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        // The cuts cover an empty buffer, a few bytes, half the data and all but the last byte, so
        // even a single missing byte must give null.
        EXPECT_EQ(NavMeshData::Deserialize(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)),
                  nullptr);
    }
    std::vector<uint8_t> flipped = bytes;
    // Inverts each bit of the first byte while the length stays right, so the refusal has to come
    // from the content and not from the size.
    flipped[0] ^= 0xff;
    EXPECT_EQ(NavMeshData::Deserialize(flipped), nullptr);
}

} // namespace
} // namespace rk::test
