/*
 * Checks the rule that tells a notched phone from its model text and screen size, and then the
 * layout change that follows from it. The first test calls the rule directly with a table of
 * devices. The second sets the device model, activates the component on a real top bar and reads
 * the bar's corners.
 */
#include "screens/XAdaptor.h"
#include "platform/ui/UiFixture.h"

namespace {

TEST(XAdaptorRuleTest, TheDeviceTableDecidesTheNotch) {
    struct Case {
        const char* Model;
        int Width, Height;
        bool Notch;
    };
    // iPhone10,3 is notched even at 750 x 1334, a ratio of 1.7787, because the model settles it.
    // For iPhone9,1 the height divided by the width decides: 2436 / 1125 = 2.1653 passes. The last
    // row has no screen size and must still give false.
    const Case cases[] = {
        {"iPhone10,3", 750, 1334, true},
        {"iPhone10,6", 750, 1334, true},
        {"iPhone10,1", 750, 1334, false},
        {"iPhone12,8", 1125, 2436, false}, // decided by the model, the screen is not asked
        {"iPhone12,1", 750, 1334, true},
        {"iPhone13,2", 750, 1334, true},
        {"iPhone9,1", 1125, 2436, true}, // the screen test
        {"iPhone9,1", 750, 1334, false},
        {"SM-G9730", 1080, 2340, true},  // 2.1667
        {"SM-G9730", 1080, 1920, false}, // 1.7778
        {"SM-G9730", 1080, 2345, true},  // 2.1713, inside the tolerance
        {"SM-G9730", 1080, 2350, false}, // 2.1759, just outside
        {"iPhone", 1125, 2436, true},    // no comma: the screen decides
        {"iPhone", 750, 1334, false},
        {"iPhoneX,Y", 750, 1334, false}, // unparsable numbers: the screen decides
        {"iPhone 11 , 2", 750, 1334, true},
        {"iPhone11,2,7", 750, 1334, true},
        {"Desktop x86_64", 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XAdaptor::IsIphoneX(c.Model, c.Width, c.Height), c.Notch)
            << c.Model << " " << c.Width << "x" << c.Height;
}

class XAdaptorTest : public uitest::UiFixture {};

TEST_F(XAdaptorTest, OnANotchedPhoneTheTopEdgeMovesDownByTheOffset) {
    struct Case {
        const char* Model;
        float OffsetY;
        // Measured from the bottom of the 1920 high screen. A notched phone gets 1920 - OffsetY,
        // so the offset replaces the bar's gap of 10 and is not added to it; otherwise the top
        // stays at 1910.
        float ExpectedTop;
    };
    const Case cases[] = {
        {"iPhone10,3", 65.f, 1920.f - 65.f}, {"iPhone10,3", 100.f, 1820.f}, {"iPhone10,1", 65.f, 1910.f}};
    for (const Case& c : cases) {
        rk::Device::SetModel(c.Model);
        rk::Canvas* canvas = MakeCanvas();
        // A top bar 200 high whose top is 10 below the screen's top.
        rk::RectTransform* bar = MakeRect("Bar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 200});
        rk::GameObject* go = bar->gameObject();
        // Inactive while OffsetY is set, so the adaptor starts with the case's value and not its
        // default.
        go->SetActive(false);
        go->AddComponent<XAdaptor>()->OffsetY = c.OffsetY;
        go->SetActive(true);
        glm::vec3 corners[4];
        bar->GetWorldCorners(corners);
        EXPECT_NEAR(corners[2].y, c.ExpectedTop, 1e-3f) << c.Model << " " << c.OffsetY;
        // 1920 - 10 - 200 = 1710: the bar changes its height and is not shifted as a whole.
        EXPECT_NEAR(corners[0].y, 1710.f, 1e-3f) << "the bottom edge stays";
        rk::Object::DestroyImmediate(canvas->gameObject());
    }
}

} // namespace
