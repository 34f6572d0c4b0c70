#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "support/AllocationCounter.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace rk {
namespace {

struct PrimitiveCase {
    PrimitiveType Type;
    glm::vec3 Extents;
};

// Every shape is consistent, closed shapes' faces point away from their centre, and the bounds
// match the documented sizes.
TEST(Primitives, AreValidFaceOutwardsAndHaveTheirSizes) {
    const PrimitiveCase cases[] = {
        {PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},   {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, {0.5f, 1.f, 0.5f}}, {PrimitiveType::Cylinder, {0.5f, 1.f, 0.5f}},
        {PrimitiveType::Plane, {5.f, 0.f, 5.f}},     {PrimitiveType::Quad, {0.5f, 0.5f, 0.f}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        auto mesh = Primitives::Create(c.Type);
        EXPECT_EQ(mesh->Validate(), "");
        ASSERT_EQ(mesh->subMeshCount(), 1);
        EXPECT_EQ(mesh->subMeshes[0].indexCount, mesh->indices.size());
        EXPECT_GT(mesh->triangleCount(), 0);
        EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
        EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(mesh->bounds.center[a], 0.f, 1e-5f);
            EXPECT_NEAR(mesh->bounds.extents[a], c.Extents[a], 1e-4f);
        }
        const bool flat = c.Type == PrimitiveType::Plane || c.Type == PrimitiveType::Quad;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const glm::vec3 a = mesh->vertices[mesh->indices[t]];
            const glm::vec3 b = mesh->vertices[mesh->indices[t + 1]];
            const glm::vec3 cc = mesh->vertices[mesh->indices[t + 2]];
            const glm::vec3 face = glm::cross(b - a, cc - a);
            const glm::vec3 outward = flat ? mesh->normals[mesh->indices[t]] : (a + b + cc) / 3.f;
            ASSERT_GT(glm::dot(face, outward), 0.f) << "triangle " << t / 3;
        }
    }
    // The quad faces a camera looking along +Z; the plane faces up.
    EXPECT_EQ(Primitives::Quad()->normals[0], glm::vec3(0, 0, -1));
    EXPECT_EQ(Primitives::Plane()->normals[0], glm::vec3(0, 1, 0));
}

TEST(Mesh, ValidateNamesWhatIsWrong) {
    auto mesh = Primitives::Box();
    mesh->indices[4] = 999;
    EXPECT_NE(mesh->Validate().find("refers to vertex 999"), std::string::npos);
    mesh = Primitives::Box();
    mesh->vertices[3].y = std::nanf("");
    EXPECT_NE(mesh->Validate().find("vertex 3"), std::string::npos);
    mesh = Primitives::Box();
    mesh->subMeshes[0].indexCount += 3;
    EXPECT_NE(mesh->Validate().find("sub-mesh 0"), std::string::npos);
    mesh = Primitives::Box();
    mesh->boneWeights.assign(mesh->vertices.size(), glm::vec4(1, 0, 0, 0));
    mesh->boneIndices.assign(mesh->vertices.size(), glm::uvec4(2, 0, 0, 0));
    mesh->bindposes.resize(2);
    EXPECT_NE(mesh->Validate().find("names joint 2 of 2"), std::string::npos);
}

TEST(Mesh, TransformBoundsCoversTheRotatedBox) {
    const Bounds local{{1, 0, 0}, {1, 0.5f, 0.25f}};
    const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.f), glm::vec3(0, 2, 0)), glm::radians(90.f),
                                    glm::vec3(0, 1, 0));
    const Bounds world = TransformBounds(local, m);
    // A quarter turn about Y swaps the X and Z extents and moves the centre from +X to -Z.
    EXPECT_NEAR(world.center.x, 0.f, 1e-5f);
    EXPECT_NEAR(world.center.y, 2.f, 1e-5f);
    EXPECT_NEAR(world.center.z, -1.f, 1e-5f);
    EXPECT_NEAR(world.extents.x, 0.25f, 1e-5f);
    EXPECT_NEAR(world.extents.z, 1.f, 1e-5f);
}

class RendererTest : public ::testing::Test {
protected:
    Engine mEngine;
};

// Changing one renderer's own material copy greys no other renderer that shares the asset.
TEST_F(RendererTest, MaterialsAreInstancedPerRenderer) {
    auto shared = std::make_shared<Material>();
    shared->color = {1, 0, 0, 1};
    GameObject* a = Primitives::CreateObject(PrimitiveType::Cube, "A");
    GameObject* b = Primitives::CreateObject(PrimitiveType::Cube, "B");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    ra->materials()[0]->color = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(ra->MaterialForSlot(0).color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(rb->MaterialForSlot(0).color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ra->sharedMaterial(), shared);
    // Asking again hands out the same copies, not fresh ones.
    EXPECT_EQ(ra->material(), ra->materials()[0]);

    // Editing the shared asset reaches every renderer still drawing with it.
    shared->color = {0, 1, 0, 1};
    EXPECT_EQ(rb->MaterialForSlot(0).color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(ra->MaterialForSlot(0).color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Slots past the list's end reuse its last material.
    EXPECT_EQ(&rb->MaterialForSlot(3), shared.get());
}

// Copies made ahead are not drawn with until asked for; handing them out then allocates nothing and
// starts them from what the shared material has become, as copies made at that moment would.
TEST_F(RendererTest, PreparedMaterialCopiesWaitAndCostNothingWhenTaken) {
    auto shared = std::make_shared<Material>();
    shared->name = "Materials/A name longer than any short string";
    shared->color = {1, 0, 0, 1};
    shared->SetFloat("_Grey", 0.f);
    GameObject* a = Primitives::CreateObject(PrimitiveType::Cube, "A");
    auto* ra = a->GetComponent<MeshRenderer>();
    ra->SetSharedMaterials({shared, nullptr});
    ra->PrepareOwnMaterials();
    EXPECT_FALSE(ra->HasOwnMaterials());
    EXPECT_EQ(ra->materialsForRendering()[0], shared) << "the prepared copies wait";

    shared->color = {0, 1, 0, 1};
    shared->SetFloat("_Grey", 0.25f);
    shared->blendMode = BlendMode::Transparent;
    const test::AllocationScope scope;
    const auto& own = ra->materials();
    EXPECT_EQ(scope.Count(), 0u);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_TRUE(ra->HasOwnMaterials());
    EXPECT_NE(own[0], shared);
    EXPECT_EQ(own[0]->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(own[0]->GetFloat("_Grey"), 0.25f);
    EXPECT_EQ(own[0]->blendMode, BlendMode::Transparent);
    EXPECT_EQ(own[0]->name, shared->name + " (Instance)");
    EXPECT_TRUE(own[0]->path().empty());
    EXPECT_EQ(own[1]->color, Material::Default()->color) << "an empty slot copies the default";
    own[0]->color = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(&ra->MaterialForSlot(0), own[0].get());

    // New shared materials drop the prepared copies with the rest.
    GameObject* b = Primitives::CreateObject(PrimitiveType::Cube, "B");
    auto* rb = b->GetComponent<MeshRenderer>();
    rb->SetSharedMaterial(shared);
    rb->PrepareOwnMaterials();
    auto other = std::make_shared<Material>();
    other->color = {0, 0, 1, 1};
    rb->SetSharedMaterial(other);
    EXPECT_EQ(rb->materials()[0]->color, (Color{0, 0, 1, 1}));
}

TEST_F(RendererTest, MeshInstanceLeavesTheSharedMeshAlone) {
    GameObject* a = Primitives::CreateObject(PrimitiveType::Cube, "A");
    auto* filter = a->GetComponent<MeshFilter>();
    const std::shared_ptr<Mesh> shared = filter->sharedMesh();
    std::shared_ptr<Mesh> own = filter->mesh();
    ASSERT_NE(own, shared);
    own->vertices[0] = glm::vec3(5.f);
    own->MarkModified();
    EXPECT_NE(shared->vertices[0], glm::vec3(5.f));
    EXPECT_EQ(filter->mesh(), own);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->renderMesh(), own.get());
    EXPECT_NEAR(a->GetComponent<MeshRenderer>()->bounds().max().x, 5.f, 1e-5f);
}

// The render system lists exactly the enabled renderers of active objects, whatever order they
// come and go in.
TEST_F(RendererTest, SystemListsEnabledRenderersOfActiveObjects) {
    GameObject* a = Primitives::CreateObject(PrimitiveType::Cube, "A");
    GameObject* b = Primitives::CreateObject(PrimitiveType::Sphere, "B");
    GameObject* c = Primitives::CreateObject(PrimitiveType::Quad, "C");
    RenderSystem* system = RenderSystem::Find();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->renderers().size(), 3u);
    a->SetActive(false);
    b->GetComponent<MeshRenderer>()->SetEnabled(false);
    ASSERT_EQ(system->renderers().size(), 1u);
    EXPECT_EQ(system->renderers()[0]->gameObject(), c);
    a->SetActive(true);
    Object::DestroyImmediate(c);
    ASSERT_EQ(system->renderers().size(), 1u);
    EXPECT_EQ(system->renderers()[0]->gameObject(), a);
}

} // namespace
} // namespace rk
