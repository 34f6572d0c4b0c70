#include "RenderFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

#include <glm/geometric.hpp>

namespace rk::test {
namespace {

class CameraTest : public RenderTest {
protected:
    Camera* MakeCamera(const char* pName, const glm::vec3& pPosition, const glm::vec3& pEuler) {
        GameObject* go = GameObject::Create(pName);
        go->transform()->SetPosition(pPosition);
        go->transform()->SetEulerAngles(pEuler);
        return go->AddComponent<Camera>();
    }
};

struct ProjectionCase {
    bool Orthographic;
    ViewportRect Rect;
    glm::vec3 Position;
    glm::vec3 Euler;
};

// World -> screen -> world returns the point, for perspective and orthographic cameras, turned and
// moved, full screen and in a sub-rectangle; rays through a point's screen position pass through it.
TEST_F(CameraTest, ProjectionRoundTrips) {
    const ProjectionCase cases[] = {
        {false, {}, {0, 0, 0}, {0, 0, 0}},
        {false, {0.5f, 0.25f, 0.5f, 0.5f}, {3, 2, -5}, {20, 35, 0}},
        {true, {}, {0, 5, -5}, {45, 0, 0}},
        {true, {0.f, 0.f, 0.25f, 1.f}, {-1, 0, 2}, {0, -90, 10}},
    };
    const glm::vec3 points[] = {{0.5f, -0.25f, 6}, {-2, 1, 12}, {0, 0, 3.5f}};
    Camera* camera = MakeCamera("Cam", {}, {});
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.Orthographic ? "orthographic" : "perspective");
        camera->orthographic = c.Orthographic;
        camera->rect = c.Rect;
        camera->transform()->SetPosition(c.Position);
        camera->transform()->SetEulerAngles(c.Euler);
        for (glm::vec3 local : points) {
            const glm::vec3 world = camera->transform()->TransformPoint(local);
            const glm::vec3 screen = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            ExpectNear(camera->ScreenToWorldPoint(screen), world);
            const glm::vec3 viewport = camera->WorldToViewportPoint(world);
            ExpectNear(camera->ViewportToWorldPoint(viewport), world);
            const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
            const glm::vec3 toPoint = world - ray.origin;
            ExpectNear(glm::normalize(toPoint), ray.direction);
            // The ray starts on the near plane.
            EXPECT_NEAR(glm::dot(ray.origin - c.Position, camera->transform()->forward()),
                        camera->nearClipPlane, 1e-3f);
        }
    }
}

TEST_F(CameraTest, ScreenPointsFollowTheViewportAndFieldOfView) {
    Camera* camera = MakeCamera("Cam", {0, 0, -10}, {});
    // The point ahead is at the middle of the 1000 x 500 screen, and of a camera's sub-rectangle.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {500, 250, 10});
    camera->rect = {0.5f, 0.f, 0.5f, 1.f};
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {750, 250, 10});
    camera->rect = {};
    // 60 degrees vertically: the top edge at distance d is d * tan(30°) up; +X is to the right.
    const float top = 10.f * std::tan(glm::radians(30.f));
    ExpectNear(camera->WorldToScreenPoint({0, top, 0}), {500, 500, 10});
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 500.f);
    // Behind the camera reads as a negative distance.
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -20}).z, 0.f);
    // A viewport corner at distance 10 on an orthographic camera of size 2: 2 up, 4 right (aspect 2).
    camera->orthographic = true;
    camera->orthographicSize = 2.f;
    ExpectNear(camera->ViewportToWorldPoint({1, 1, 10}), {4, 2, 0});
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCameraAndCamerasSortByDepth) {
    Camera* a = MakeCamera("A", {}, {});
    Camera* b = MakeCamera("B", {}, {});
    Camera* c = MakeCamera("C", {}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    b->gameObject()->SetTag("MainCamera");
    c->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), c);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    b->SetEnabled(true);
    c->gameObject()->SetActive(true);

    a->depth = 5;
    b->depth = -1;
    c->depth = 5;
    ASSERT_EQ(Camera::allCameras().size(), 3u);
    EXPECT_EQ(Camera::allCameras()[0], b);
    EXPECT_EQ(Camera::allCameras()[1], a);
    EXPECT_EQ(Camera::allCameras()[2], c);
    Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(Camera::allCameras().size(), 2u);
}

// Content can hold values no projection can use; the camera stays finite instead of producing NaN.
TEST_F(CameraTest, DegenerateSettingsStayFinite) {
    Camera* camera = MakeCamera("Cam", {}, {});
    camera->nearClipPlane = 0.f;
    camera->farClipPlane = -5.f;
    camera->fieldOfView = 0.f;
    const glm::mat4 p = camera->projectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(p[i / 4][i % 4]));
    const glm::vec3 s = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

} // namespace
} // namespace rk::test
