/*
 * Generates the basic shapes as indexed meshes and makes scene objects that draw them. Each shape
 * function fills a Builder with vertices, joins them into triangles by index, and calls Finish,
 * which names the mesh and puts all its triangles in one sub-mesh. Round shapes share the ring
 * grid and the cap fan; flat ones place their corners directly. CreateObject builds a shape on its
 * first request and gives later objects the same mesh.
 */
#include "platform/render/Primitives.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace rk {

namespace {

// Builders write vertices first and triangles by index; each triangle is turned to face along its
// vertices' normals, so no shape has to get the winding right by hand.
struct Builder {
    std::shared_ptr<Mesh> MeshPtr = std::make_shared<Mesh>();

    uint32_t Vertex(const glm::vec3& pPosition, const glm::vec3& pNormal, const glm::vec2& pUv) {
        Mesh& m = *MeshPtr;
        m.vertices.push_back(pPosition);
        m.normals.push_back(pNormal);
        m.uv.push_back(pUv);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }

    // The three vertices must already be stored with their normals, since the sum of those normals
    // decides the winding. Swapping two corners makes the cross product point outward, which in
    // this left-handed space is clockwise seen from outside.
    void Triangle(uint32_t pA, uint32_t pB, uint32_t pC) {
        Mesh& m = *MeshPtr;
        const glm::vec3 face = glm::cross(m.vertices[pB] - m.vertices[pA], m.vertices[pC] - m.vertices[pA]);
        // Slivers at a pole have no area; they draw nothing either way.
        if (glm::dot(face, face) < 1e-20f) return;
        const glm::vec3 normal = m.normals[pA] + m.normals[pB] + m.normals[pC];
        if (glm::dot(face, normal) < 0.f) std::swap(pB, pC);
        m.indices.insert(m.indices.end(), {pA, pB, pC});
    }

    // Corners must run around the outline in either direction; the quad is split along the A to C
    // diagonal.
    void QuadFace(uint32_t pA, uint32_t pB, uint32_t pC, uint32_t pD) {
        Triangle(pA, pB, pC);
        Triangle(pA, pC, pD);
    }

    // Call it once, after the last triangle: the sub-mesh is made from the indices present now,
    // and the mesh is moved out, leaving the builder without one.
    std::shared_ptr<Mesh> Finish(const char* pName) {
        MeshPtr->name = pName;
        MeshPtr->SetSingleSubMesh();
        return std::move(MeshPtr);
    }
};

// A grid of rings around Y: pRing(i) gives the ring's height, radius and normal's Y/radial split.
struct RingPoint {
    float Y;
    float Radius;
    glm::vec2 Normal; // radial, vertical
};

// Writes pRingCount + 1 rows of pSegments + 1 vertices. The last vertex of a row repeats the
// position of the first but has u = 1 instead of 0, so the texture does not run backwards across
// the seam.
template <class RingFn>
void AddRings(Builder& pB, int pSegments, int pRingCount, float pVStart, float pVEnd, RingFn pRing) {
    // Taken before anything is added, so a second grid in the same builder, as in Capsule, indexes
    // its own vertices.
    const uint32_t first = static_cast<uint32_t>(pB.MeshPtr->vertices.size());
    for (int r = 0; r <= pRingCount; ++r) {
        const RingPoint p = pRing(r);
        const float v = pVStart + (pVEnd - pVStart) * static_cast<float>(r) / static_cast<float>(pRingCount);
        for (int s = 0; s <= pSegments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(pSegments);
            const float a = u * glm::two_pi<float>();
            const glm::vec3 dir(std::cos(a), 0.f, std::sin(a));
            pB.Vertex(dir * p.Radius + glm::vec3(0, p.Y, 0),
                      glm::normalize(dir * p.Normal.x + glm::vec3(0, p.Normal.y, 0)), {u, v});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(pSegments + 1);
    for (int r = 0; r < pRingCount; ++r)
        for (int s = 0; s < pSegments; ++s) {
            // With 4 segments the stride is 5, so the cell at r = 1, s = 2 starts at first + 7 and
            // joins offsets 7, 8, 13 and 12.
            const uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
            pB.QuadFace(a, a + 1, a + stride + 1, a + stride);
        }
}

// Adds its own rim vertices instead of reusing the side's, because the cap needs a flat vertical
// normal. pFacing is 1 for up or -1 for down and, through the normal, also settles the winding.
void AddCap(Builder& pB, float pRadius, float pY, float pFacing, int pSegments) {
    const glm::vec3 normal(0, pFacing, 0);
    const uint32_t center = pB.Vertex({0, pY, 0}, normal, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(pB.MeshPtr->vertices.size());
    for (int s = 0; s <= pSegments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(pSegments) * glm::two_pi<float>();
        pB.Vertex({std::cos(a) * pRadius, pY, std::sin(a) * pRadius}, normal,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < pSegments; ++s)
        pB.Triangle(center, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
}

} // namespace

namespace Primitives {

// Every face gets four vertices of its own, 24 in total, so normals stay flat and edges hard. For
// size (2, 4, 6), h is (1, 2, 3), and the first corner of the -Z face is (-1, -1, -1) * h = (-1,
// -2, -3).
std::shared_ptr<Mesh> Box(const glm::vec3& pSize) {
    Builder b;
    const glm::vec3 h = pSize * 0.5f;
    // Each face: its normal and two in-plane axes (u to the right, v up as seen from outside).
    const std::array<std::array<glm::vec3, 3>, 6> faces{{
        {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0)},
        {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
        {glm::vec3(-1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)},
    }};
    for (const auto& [n, u, v] : faces) {
        uint32_t idx[4];
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int c = 0; c < 4; ++c)
            idx[c] = b.Vertex((n + u * corners[c].x + v * corners[c].y) * h, n,
                              {(corners[c].x + 1.f) * 0.5f, (corners[c].y + 1.f) * 0.5f});
        b.QuadFace(idx[0], idx[1], idx[2], idx[3]);
    }
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> Sphere(float pRadius, int pSegments, int pRings) {
    Builder b;
    pSegments = std::max(pSegments, 3);
    pRings = std::max(pRings, 2);
    // Rings go from the top pole down while v falls from 1 to 0. The top ring has radius 0, so one
    // triangle of each quad below it has no area and is dropped by Triangle.
    AddRings(b, pSegments, pRings, 1.f, 0.f, [&](int pRing) {
        const float phi = glm::pi<float>() * static_cast<float>(pRing) / static_cast<float>(pRings);
        return RingPoint{std::cos(phi) * pRadius, std::sin(phi) * pRadius, {std::sin(phi), std::cos(phi)}};
    });
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> Capsule(float pRadius, float pHeight, int pSegments, int pRings) {
    Builder b;
    pSegments = std::max(pSegments, 3);
    pRings = std::max(pRings, 1);
    // Height includes both round ends. A height below the diameter gives half = 0, and the result
    // is a sphere of pRadius.
    const float half = std::max(pHeight * 0.5f - pRadius, 0.f);
    const float total = 2.f * (half + pRadius);
    // Two hemispheres whose equators are joined by the straight part between them.
    for (int cap = 0; cap < 2; ++cap) {
        const float offset = cap == 0 ? half : -half;
        // Splits v by height: radius 0.5 and height 2 give half 0.5 and total 2, so the top cap
        // covers 1 to 0.75, the straight part 0.75 to 0.25 and the bottom cap 0.25 to 0.
        const float vTop = cap == 0 ? 1.f : (pRadius) / total;
        const float vBottom = cap == 0 ? (pRadius + 2.f * half) / total : 0.f;
        AddRings(b, pSegments, pRings, vTop, vBottom, [&](int pRing) {
            // The second cap carries on where the first stopped: with 4 rings, its ring 2 lies at
            // 90 * 6 / 4 = 135 degrees from the top.
            const float phi = glm::half_pi<float>() * (static_cast<float>(pRing + cap * pRings)) /
                              static_cast<float>(pRings);
            return RingPoint{
                std::cos(phi) * pRadius + offset, std::sin(phi) * pRadius, {std::sin(phi), std::cos(phi)}};
        });
    }
    const uint32_t stride = static_cast<uint32_t>(pSegments + 1);
    // The top equator is the last row of the first cap and the bottom equator the first row of the
    // second. With 4 rings and 8 segments they start at vertices 36 and 45. This counts on the
    // builder having been empty before the caps.
    const uint32_t topEquator = static_cast<uint32_t>(pRings) * stride;
    const uint32_t bottomEquator = static_cast<uint32_t>(pRings + 1) * stride;
    if (half > 0.f)
        for (uint32_t s = 0; s < static_cast<uint32_t>(pSegments); ++s)
            b.QuadFace(topEquator + s, topEquator + s + 1, bottomEquator + s + 1, bottomEquator + s);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Cylinder(float pRadius, float pHeight, int pSegments) {
    Builder b;
    pSegments = std::max(pSegments, 3);
    const float half = pHeight * 0.5f;
    AddRings(b, pSegments, 1, 1.f, 0.f, [&](int pRing) {
        return RingPoint{pRing == 0 ? half : -half, pRadius, {1.f, 0.f}};
    });
    AddCap(b, pRadius, half, 1.f, pSegments);
    AddCap(b, pRadius, -half, -1.f, pSegments);
    return b.Finish("Cylinder");
}

// Lies in XZ around the origin, facing up. Size 10 with 2 subdivisions puts vertices at -5, 0 and
// 5 on each axis.
std::shared_ptr<Mesh> Plane(float pSize, int pSubdivisions) {
    Builder b;
    pSubdivisions = std::max(pSubdivisions, 1);
    const uint32_t stride = static_cast<uint32_t>(pSubdivisions + 1);
    for (int z = 0; z <= pSubdivisions; ++z)
        for (int x = 0; x <= pSubdivisions; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(pSubdivisions);
            const float v = static_cast<float>(z) / static_cast<float>(pSubdivisions);
            b.Vertex({(u - 0.5f) * pSize, 0.f, (v - 0.5f) * pSize}, {0, 1, 0}, {u, v});
        }
    for (uint32_t z = 0; z < static_cast<uint32_t>(pSubdivisions); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(pSubdivisions); ++x) {
            const uint32_t a = z * stride + x;
            b.QuadFace(a, a + 1, a + stride + 1, a + stride);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> Quad(float pSize) {
    Builder b;
    const float h = pSize * 0.5f;
    const glm::vec3 n(0, 0, -1);
    const uint32_t a = b.Vertex({-h, -h, 0}, n, {0, 0});
    const uint32_t c = b.Vertex({h, -h, 0}, n, {1, 0});
    const uint32_t d = b.Vertex({h, h, 0}, n, {1, 1});
    const uint32_t e = b.Vertex({-h, h, 0}, n, {0, 1});
    // In this order the cross product points to +Z, against the normal, so Triangle swaps each
    // pair and stores a, d, c and a, e, d.
    b.QuadFace(a, c, d, e);
    return b.Finish("Quad");
}

std::shared_ptr<Mesh> Create(PrimitiveType pType) {
    switch (pType) {
    case PrimitiveType::Cube:
        return Box();
    case PrimitiveType::Sphere:
        return Sphere();
    case PrimitiveType::Capsule:
        return Capsule();
    case PrimitiveType::Cylinder:
        return Cylinder();
    case PrimitiveType::Plane:
        return Plane();
    case PrimitiveType::Quad:
        return Quad();
    }
    return Box();
}

// The match is exact, including case; pOut is left untouched when nothing matches.
bool TypeFromName(std::string_view pName, PrimitiveType& pOut) {
    static constexpr std::pair<std::string_view, PrimitiveType> NAMES[] = {
        {"Cube", PrimitiveType::Cube},       {"Sphere", PrimitiveType::Sphere},
        {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
        {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad},
    };
    for (const auto& [name, type] : NAMES)
        if (name == pName) {
            pOut = type;
            return true;
        }
    return false;
}

GameObject* CreateObject(PrimitiveType pType, std::string_view pName) {
    // One mesh per shape for every object made here, so a backend uploads each shape once; an object
    // that edits its mesh goes through MeshFilter::mesh() and gets its own copy.
    static std::shared_ptr<Mesh> sShared[6];
    // The enumerator's value is the index, so the array must grow along with PrimitiveType.
    std::shared_ptr<Mesh>& mesh = sShared[static_cast<size_t>(pType)];
    if (mesh == nullptr) mesh = Create(pType);
    // An empty name falls back to the mesh's, which is why the mesh has to exist first.
    GameObject* go = GameObject::Create(pName.empty() ? mesh->name : std::string(pName));
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Default());
    return go;
}

} // namespace Primitives
} // namespace rk
