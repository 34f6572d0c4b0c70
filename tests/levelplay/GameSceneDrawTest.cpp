#ifdef RK_LEVELPLAY_GL_TESTS

#include "LevelplayFixture.h"

#include "platform/device/Device.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/GameManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace test {
namespace {

constexpr glm::ivec2 SCREEN{270, 480};

/// The shipped "Game" scene drawn on a hidden offscreen (EGL) window. The main screen's buttons and level
/// text must be drawn inside the rectangles the layout gives them, the ones the pointer hit test uses.
/// Checked against deliberately wrong UI vertex shaders in scratch runs: moving every vertex 6 pixels
/// right or 5 down, or scaling the UI by 1.1 about the screen centre, each failed the button edge and
/// spill checks (the settings button's band inside matched 35..79 %, its ring outside 15..31 %). On a
/// notched phone the same elements are drawn where the safe area moves them; with the safe area's inset
/// ignored (the notch adaptor doing nothing) the top elements stayed put and the move checks failed.
class GameSceneDrawTest : public LevelplayTest {
protected:
    static void SetUpTestSuite() { gltest::OpenOffscreen(SCREEN, sWindow, sRenderer); }
    static void TearDownTestSuite() {
        sRenderer.reset();
        sWindow.reset();
    }
    void SetUp() override {
        mScreenBefore = rk::Device::ScreenSize();
        mModelBefore = rk::Device::Model();
        if (sRenderer == nullptr) GTEST_SKIP() << gltest::NO_CONTEXT;
    }
    // The device is the process's own: the tests after these find it as it was.
    void TearDown() override {
        LevelplayTest::TearDown();
        rk::Device::SetScreenSize(mScreenBefore);
        rk::Device::SetModel(mModelBefore);
    }

    /// Draws the scene with or without the UI and reads the picture back.
    void Draw(bool pWithUi, std::vector<uint8_t>& pOut) {
        const rk::RenderSystem* scene = rk::RenderSystem::Find();
        ASSERT_NE(scene, nullptr);
        sRenderer->SetClearColor(rk::Color::Black());
        sRenderer->Render(&scene->renderList(), pWithUi ? &rk::UISystem::Get()->drawList() : nullptr, SCREEN);
        sRenderer->ReadPixels(pOut);
        if (const char* folder = std::getenv("RK_GL_TEST_PICTURES"))
            rk::WritePng(std::string(folder) + (pWithUi ? "/GameScene.png" : "/GameSceneNoUi.png"), SCREEN,
                         pOut);
    }
    static glm::ivec3 PixelAt(const std::vector<uint8_t>& pPixels, int pX, int pY) {
        const size_t at = (static_cast<size_t>(SCREEN.y - 1 - pY) * SCREEN.x + static_cast<size_t>(pX)) * 4;
        return {pPixels[at], pPixels[at + 1], pPixels[at + 2]};
    }
    /// The pixel rectangle [Min, Max) of an element, from its world corners (screen pixels).
    struct PixelRect {
        glm::ivec2 Min, Max;
    };
    static PixelRect RectOf(const rk::RectTransform* pRect) {
        glm::vec3 corners[4];
        pRect->GetWorldCorners(corners);
        const glm::vec2 lo = glm::min(glm::vec2(corners[0]), glm::vec2(corners[2]));
        const glm::vec2 hi = glm::max(glm::vec2(corners[0]), glm::vec2(corners[2]));
        return {glm::ivec2(glm::round(lo)), glm::ivec2(glm::round(hi))};
    }
    /// Fraction of the pixels of a rectangle (grown by pGrow on every side, negative shrinks; a ring
    /// of pRing pixels only when pRing > 0) for which pTest holds.
    template <class F>
    static float Share(PixelRect pRect, int pGrow, int pRing, F pTest) {
        int hits = 0, total = 0;
        const glm::ivec2 lo = pRect.Min - pGrow, hi = pRect.Max + pGrow;
        for (int y = std::max(lo.y, 0); y < std::min(hi.y, SCREEN.y); ++y)
            for (int x = std::max(lo.x, 0); x < std::min(hi.x, SCREEN.x); ++x) {
                const bool ring =
                    x < lo.x + pRing || y < lo.y + pRing || x >= hi.x - pRing || y >= hi.y - pRing;
                if (pRing > 0 && !ring) continue;
                ++total;
                if (pTest(x, y)) ++hits;
            }
        return total > 0 ? static_cast<float>(hits) / static_cast<float>(total) : 0.f;
    }

    /// Where the checked elements of the main screen were drawn in one run.
    struct MainScreenRects {
        PixelRect Settings, ChangeRole, Level;
    };

    /// Boots the shipped game on a device of the given model with two roles to choose from, draws its
    /// main screen and checks that both buttons and the level text are drawn inside their layout
    /// rectangles; their rectangles.
    MainScreenRects DrawMainScreen(const std::string& pModel) {
        MainScreenRects rects;
        Boot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        rk::Device::SetScreenSize(SCREEN);
        rk::Device::SetModel(pModel);
        // A second role won: the change-role button shows.
        GameManager::Instance()->SetUnlockedRoleIDs({0, 8});
        LoadScene("Game", 1);
        Step(0.5);
        EXPECT_TRUE(IsOpen<PanelMain>());
        rk::Transform* panel = UI()->transform()->Find("SafeArea/PanelMain");
        if (panel == nullptr) {
            ADD_FAILURE() << "no SafeArea/PanelMain";
            return rects;
        }
        std::vector<uint8_t> withUi, sceneOnly;
        Draw(true, withUi);
        Draw(false, sceneOnly);
        if (withUi.size() != static_cast<size_t>(SCREEN.x * SCREEN.y * 4)) {
            ADD_FAILURE() << "the picture has " << withUi.size() << " bytes";
            return rects;
        }
        rects.Settings = CheckButton(panel, "Top/BtnSettings", withUi);
        rects.ChangeRole = CheckButton(panel, "Role/BtnChangeSkin", withUi);
        rects.Level = CheckLevelText(panel, withUi, sceneOnly);
        return rects;
    }

    /// A button drawn in its own colour all over its rectangle and nowhere just outside it.
    static PixelRect CheckButton(rk::Transform* pPanel, const char* pPath,
                                 const std::vector<uint8_t>& pPicture) {
        SCOPED_TRACE(pPath);
        rk::Transform* button = pPanel->Find(pPath);
        if (button == nullptr || !button->gameObject()->activeInHierarchy()) {
            ADD_FAILURE() << "the main screen does not show it";
            return {};
        }
        const rk::Image* image = button->gameObject()->GetComponent<rk::Image>();
        if (image == nullptr) {
            ADD_FAILURE() << "no image";
            return {};
        }
        const rk::Color c = image->drawColor();
        const glm::ivec3 expected(glm::round(glm::vec3(c.r, c.g, c.b) * 255.f));
        auto isButton = [&](int x, int y) {
            const glm::ivec3 d = glm::abs(PixelAt(pPicture, x, y) - expected);
            return std::max({d.x, d.y, d.z}) <= 10;
        };
        const PixelRect rect = RectOf(button->gameObject()->GetComponent<rk::RectTransform>());
        EXPECT_GT(rect.Max.x - rect.Min.x, 20) << "the button is too small on screen to check";
        // Inside, the button's colour everywhere its label leaves free; a band just inside its edges all of
        // it.
        EXPECT_GT(Share(rect, -1, 0, isButton), 0.6f);
        EXPECT_GT(Share(rect, -1, 2, isButton), 0.95f)
            << "an edge of the button is not where the layout says";
        // Just outside, the button's colour nowhere (the scene behind it never has that colour there).
        EXPECT_LT(Share(rect, 3, 2, isButton), 0.05f) << "the button spills out of its rectangle";
        return rect;
    }

    /// The level number's ink inside its left-aligned rectangle, at its left end and clear of its right half.
    static PixelRect CheckLevelText(rk::Transform* pPanel, const std::vector<uint8_t>& pWithUi,
                                    const std::vector<uint8_t>& pSceneOnly) {
        rk::Transform* level = pPanel->Find("Top/TxtLevel");
        const rk::Text* levelText =
            level != nullptr ? level->gameObject()->GetComponent<rk::Text>() : nullptr;
        if (levelText == nullptr) {
            ADD_FAILURE() << "no Top/TxtLevel text";
            return {};
        }
        EXPECT_EQ(levelText->text(), "1");
        const PixelRect textRect = RectOf(level->gameObject()->GetComponent<rk::RectTransform>());
        auto changed = [&](int x, int y) {
            const glm::ivec3 d = glm::abs(PixelAt(pWithUi, x, y) - PixelAt(pSceneOnly, x, y));
            return std::max({d.x, d.y, d.z}) > 40;
        };
        EXPECT_GT(Share(textRect, 0, 0, changed), 0.02f) << "the level number is not drawn in its rectangle";
        // (The settings button overlaps the rectangle's far right end.)
        const int width = textRect.Max.x - textRect.Min.x;
        PixelRect leftQuarter = textRect, middle = textRect;
        leftQuarter.Max.x = textRect.Min.x + width / 4;
        middle.Min.x = textRect.Min.x + width / 2;
        middle.Max.x = textRect.Min.x + width * 3 / 4;
        EXPECT_GT(Share(leftQuarter, 0, 0, changed), 0.08f)
            << "a left-aligned number starts at its rectangle's edge";
        EXPECT_EQ(Share(middle, 0, 0, changed), 0.f);
        return textRect;
    }

    glm::ivec2 mScreenBefore{0};
    std::string mModelBefore;
    static inline std::unique_ptr<rk::GlWindow> sWindow;
    static inline std::unique_ptr<rk::GlRenderer> sRenderer;
};

TEST_F(GameSceneDrawTest, MainScreenButtonsAndLevelTextAreDrawnWhereTheLayoutPutsThem) {
    const MainScreenRects plain = DrawMainScreen(mModelBefore);
    if (HasFailure()) return;
    Restart();
    // A notched phone: the safe area's top edge comes down by its inset (65 layout units; the canvas
    // scales 1080 x 1920 to this screen) and what hangs from the top moves with it, drawn where the layout
    // now puts it; what stands on the bottom stays.
    const MainScreenRects notched = DrawMainScreen("iPhone10,3");
    const float inset = 65.f * static_cast<float>(SCREEN.y) / 1920.f;
    struct Case {
        const char* Name;
        PixelRect Plain, Notched;
        float Down;
    };
    for (const Case& c : {Case{"settings button", plain.Settings, notched.Settings, inset},
                          Case{"level text", plain.Level, notched.Level, inset},
                          Case{"change-role button", plain.ChangeRole, notched.ChangeRole, 0.f}}) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(static_cast<float>(c.Plain.Min.y - c.Notched.Min.y), c.Down, 1.f);
        EXPECT_NEAR(static_cast<float>(c.Plain.Max.y - c.Notched.Max.y), c.Down, 1.f);
        EXPECT_EQ(c.Plain.Min.x, c.Notched.Min.x);
        EXPECT_EQ(c.Plain.Max.x, c.Notched.Max.x);
    }
}

} // namespace
} // namespace test

#endif
