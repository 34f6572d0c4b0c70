#include "RenderFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace rk::test {
namespace {

class RenderListTest : public RenderTest {
protected:
    RenderListTest() {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        mCamera = go->AddComponent<Camera>();
    }

    static GameObject* Cube(const char* pName, const glm::vec3& pPosition, int pLayer = 0) {
        GameObject* go = Primitives::CreateObject(PrimitiveType::Cube, pName);
        go->transform()->SetPosition(pPosition);
        go->SetLayer(pLayer);
        return go;
    }

    std::vector<std::string> Drawn(size_t pView = 0) {
        mEngine->StepFrame();
        std::vector<std::string> names;
        const RenderList& list = RenderSystem::Find()->renderList();
        if (pView >= list.views().size()) return names;
        for (const RenderItem* it = list.begin(list.views()[pView]); it != list.end(list.views()[pView]);
             ++it)
            names.push_back(it->renderer->gameObject()->name());
        return names;
    }

    Camera* mCamera = nullptr;
};

using Names = std::vector<std::string>;

// What is outside the view (behind, beside, past the far plane) or on a layer the camera does not see
// is left out; a box that only pokes into the view is kept. Opaque items draw near to far.
TEST_F(RenderListTest, CullsByBoundsAndLayerAndSortsNearFirst) {
    Cube("Far", {0, 0, 20});
    Cube("Near", {0, 0, 0});
    Cube("Behind", {0, 0, -15});
    Cube("Beside", {40, 0, 0});
    Cube("PastFar", {0, 0, 2000});
    // 12.5 ahead the view's half-width is 12.5 * tan(30°) * 2 = 14.4: the centre is outside, the box's
    // near side inside.
    Cube("Edge", {14.6f, 0, 2});
    Cube("Hidden", {0, 1, 5}, 8);
    mCamera->cullingMask = ~(1 << 8);
    EXPECT_EQ(Drawn(), (Names{"Near", "Edge", "Far"}));

    mCamera->cullingMask = 1 << 8;
    EXPECT_EQ(Drawn(), (Names{"Hidden"}));
    mCamera->cullingMask = -1;
    EXPECT_EQ(Drawn().size(), 4u);
    EXPECT_EQ(RenderSystem::Find()->renderList().drawCallCount(), 4);
}

// The list is drawn after its frame: what the frame's end destroys (a renderer, a camera, a light, a whole
// scene when the next level loads) must not be left in it for the renderer to read freed memory.
TEST_F(RenderListTest, WhatTheFrameEndDestroysIsNotLeftInTheList) {
    GameObject* kept = Cube("Kept", {0, 0, 0});
    GameObject* gone = Cube("Gone", {0, 0, 5});
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->AddComponent<Light>();
    EXPECT_EQ(Drawn(), (Names{"Kept", "Gone"}));
    EXPECT_EQ(RenderSystem::Find()->renderList().lights().size(), 1u);

    Object::Destroy(gone);
    Object::Destroy(lamp);
    mEngine->StepFrame();
    const RenderList& list = RenderSystem::Find()->renderList();
    EXPECT_FALSE(RenderSystem::Find()->listStale());
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].renderer, kept->GetComponent<MeshRenderer>());
    EXPECT_TRUE(list.lights().empty());

    // The camera too: no view is left pointing at it.
    Object::Destroy(mCamera->gameObject());
    mEngine->StepFrame();
    EXPECT_TRUE(RenderSystem::Find()->renderList().views().empty());
}

// Transparent queues come after opaque ones and draw far to near; a disabled renderer or an object
// without a mesh draws nothing; each sub-mesh is its own item with its slot's material.
TEST_F(RenderListTest, QueuesTransparencyAndSubMeshes) {
    auto glass = std::make_shared<Material>();
    glass->blendMode = BlendMode::Transparent;
    Cube("GlassNear", {0, 0, 0})->GetComponent<MeshRenderer>()->SetSharedMaterial(glass);
    Cube("GlassFar", {0, 0, 10})->GetComponent<MeshRenderer>()->SetSharedMaterial(glass);
    Cube("Solid", {0, 0, 20});
    Cube("Off", {0, 0, 1})->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject::Create("Empty")->AddComponent<MeshRenderer>();
    EXPECT_EQ(Drawn(), (Names{"Solid", "GlassFar", "GlassNear"}));

    // Two sub-meshes, two materials: the second slot draws with the second material.
    GameObject* split = Cube("Split", {0, 0, 5});
    auto mesh = split->GetComponent<MeshFilter>()->mesh();
    const std::vector<uint32_t> tail(mesh->indices.begin() + 18, mesh->indices.end());
    mesh->indices.resize(18);
    mesh->SetSingleSubMesh();
    mesh->AddSubMesh(tail, 1);
    auto interior = std::make_shared<Material>();
    interior->color = {1, 0, 0, 1};
    split->GetComponent<MeshRenderer>()->SetSharedMaterials({Material::Default(), interior});
    mEngine->StepFrame();
    const RenderList& list = RenderSystem::Find()->renderList();
    std::vector<const RenderItem*> items;
    for (const RenderItem& item : list.items())
        if (item.renderer == split->GetComponent<MeshRenderer>()) items.push_back(&item);
    ASSERT_EQ(items.size(), 2u);
    std::sort(items.begin(), items.end(), [](auto a, auto b) { return a->subMesh < b->subMesh; });
    EXPECT_EQ(items[0]->material, Material::Default().get());
    EXPECT_EQ(items[1]->material, interior.get());
    EXPECT_EQ(items[1]->mesh->subMeshes[1].indexCount, 18u);
}

TEST_F(RenderListTest, EachCameraGetsItsOwnViewInDepthOrder) {
    Cube("A", {0, 0, 0});
    GameObject* go = GameObject::Create("Overlay");
    go->transform()->SetPosition({0, 0, -10});
    Camera* overlay = go->AddComponent<Camera>();
    overlay->depth = 1;
    overlay->clearFlags = CameraClearFlags::Depth;
    overlay->cullingMask = 1 << 5;
    Cube("B", {0, 0, 0}, 5);
    mCamera->cullingMask = 1;
    EXPECT_EQ(Drawn(0), (Names{"A"}));
    EXPECT_EQ(Drawn(1), (Names{"B"}));
    const RenderList& list = RenderSystem::Find()->renderList();
    EXPECT_EQ(list.views()[1].camera, overlay);
    EXPECT_EQ(list.views()[1].clearFlags, CameraClearFlags::Depth);
}

// A headless engine leaves the list alone each frame (nothing would draw it) but still builds the
// same list when asked.
TEST_F(RenderTest, HeadlessFramesBuildTheListOnlyWhenAsked) {
    mEngine.reset();
    mEngine = std::make_unique<Engine>(EngineOptions{.Headless = true});
    GameObject* eye = GameObject::Create("Main Camera");
    eye->transform()->SetPosition({0, 0, -10});
    eye->AddComponent<Camera>();
    Primitives::CreateObject(PrimitiveType::Cube, "Box");
    mEngine->StepFrame();
    RenderSystem* system = RenderSystem::Find();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->renderList().views().empty());
    EXPECT_EQ(system->renderList().drawCallCount(), 0);

    system->Build();
    ASSERT_EQ(system->renderList().views().size(), 1u);
    EXPECT_EQ(system->renderList().drawCallCount(), 1);
}

TEST_F(RenderListTest, AmbientColourComesFromTheSceneSettings) {
    mEngine->StepFrame();
    EXPECT_EQ(RenderSystem::Find()->renderList().ambientColor, RenderSettings::DEFAULT_AMBIENT);
    auto* settings = GameObject::Create("Lighting")->AddComponent<RenderSettings>();
    settings->ambientLight = {0.5f, 0.25f, 1.f, 1.f};
    settings->ambientIntensity = 2.f;
    mEngine->StepFrame();
    EXPECT_EQ(RenderSystem::Find()->renderList().ambientColor, (Color{1.f, 0.5f, 2.f, 1.f}));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({90, 0, 0});
    sun->intensity = 0.5f;
    EXPECT_EQ(Light::allLights().size(), 1u);
    mEngine->StepFrame();
    const RenderList& list = RenderSystem::Find()->renderList();
    ASSERT_EQ(list.lights().size(), 1u);
    // Pitched 90° down, the sun shines straight down, at half strength.
    ExpectNear(list.lights()[0].direction, {0, -1, 0});
    EXPECT_EQ(list.lights()[0].color, (Color{0.5f, 0.5f, 0.5f, 1.f}));
    sun->SetEnabled(false);
    EXPECT_TRUE(Light::allLights().empty());
    mEngine->StepFrame();
    EXPECT_TRUE(list.lights().empty());
}

// A bar of three vertex rows bound to two bones: bending the upper bone by 90° swings the top row
// round the joint, leaves the bottom row alone and puts the shared middle row between.
class SkinnedTest : public RenderListTest {
protected:
    SkinnedTest() {
        GameObject* body = GameObject::Create("Body");
        mLower = GameObject::Create("Lower")->transform();
        mLower->SetParent(body->transform(), false);
        mUpper = GameObject::Create("Upper")->transform();
        mUpper->SetParent(mLower, false);
        mUpper->SetLocalPosition({0, 1, 0});

        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0.1f, 2, 0}};
        mesh->normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
        mesh->indices = {0, 1, 2, 1, 3, 2};
        mesh->boneIndices = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
        mesh->boneWeights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
        mesh->bindposes = {glm::mat4(1.f), glm::translate(glm::mat4(1.f), glm::vec3(0, -1, 0))};
        mesh->bonePaths = {"", "Upper"};
        mesh->SetSingleSubMesh();
        mRenderer = body->AddComponent<SkinnedMeshRenderer>();
        mRenderer->rootBone = mLower;
        mRenderer->SetSharedMesh(mesh);
    }

    Transform* mLower = nullptr;
    Transform* mUpper = nullptr;
    SkinnedMeshRenderer* mRenderer = nullptr;
};

TEST_F(SkinnedTest, TwoBoneBendMovesTheVerticesOfEachBone) {
    Mesh baked;
    mRenderer->BakeMesh(baked);
    // At rest the bind poses cancel the bones: the mesh is as authored.
    for (size_t i = 0; i < baked.vertices.size(); ++i)
        ExpectNear(baked.vertices[i], mRenderer->sharedMesh()->vertices[i]);

    // Turning the upper bone 90° about Z swings +Y towards -X.
    mUpper->SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
    mEngine->StepFrame();
    ASSERT_EQ(mRenderer->bonePalette().size(), 2u);
    const glm::vec3 top = glm::vec3(mRenderer->bonePalette()[1] * glm::vec4(0, 2, 0, 1));
    ExpectNear(top, {-1, 1, 0});
    mRenderer->BakeMesh(baked);
    ExpectNear(baked.vertices[0], {0, 0, 0});
    ExpectNear(baked.vertices[1], {0, 1, 0});
    ExpectNear(baked.vertices[2], {-1, 1, 0});
    ExpectNear(baked.vertices[3], {-1, 1.1f, 0});
    ExpectNear(baked.normals[2], {0, 1, 0});
    // The middle row's normal blends both bones' turns.
    ExpectNear(baked.normals[1], glm::normalize(glm::vec3(0.5f, 0.5f, 0)));

    // Moving the whole body carries everything; the baked mesh stays in the body's own space.
    mRenderer->transform()->SetPosition({5, 0, 0});
    mRenderer->BakeMesh(baked);
    ExpectNear(baked.vertices[2], {-1, 1, 0});
    ExpectNear(glm::vec3(mRenderer->bonePalette()[1] * glm::vec4(0, 2, 0, 1)), {4, 1, 0});

    // The render list hands the backend the palette and a box that holds the bent bar.
    const RenderList& list = RenderSystem::Find()->renderList();
    mEngine->StepFrame();
    ASSERT_EQ(list.drawCallCount(), 1);
    EXPECT_EQ(list.items()[0].boneCount, 2);
    EXPECT_EQ(list.items()[0].bonePalette, mRenderer->bonePalette().data());
    EXPECT_TRUE(mRenderer->bounds().Contains({4, 1, 0}));
    EXPECT_TRUE(mRenderer->bounds().Contains({5, 0, 0}));
}

// A bone that a path does not find leaves its vertices on the body, with one warning, not a crash.
TEST_F(SkinnedTest, MissingBoneKeepsVerticesInPlace) {
    LogCapture log;
    mRenderer->SetBonePaths({"", "Nowhere"});
    mUpper->SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
    mEngine->StepFrames(3);
    Mesh baked;
    mRenderer->BakeMesh(baked);
    ExpectNear(baked.vertices[2], {0, 2, 0});
    EXPECT_EQ(log.Count("no bone at 'Nowhere'"), 1);
    // Destroying a bone mid-game does the same.
    mRenderer->SetBonePaths({});
    Object::DestroyImmediate(mUpper->gameObject());
    mEngine->StepFrame();
    mRenderer->BakeMesh(baked);
    ExpectNear(baked.vertices[2], {0, 2, 0});
}

} // namespace
} // namespace rk::test
