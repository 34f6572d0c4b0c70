/*
 * Checks that a label and an image choose their content by the device language once their
 * component has started. The fixture writes a small language table into a temporary directory and
 * makes that the content root, so the expected strings are known. Each test overrides the
 * language, builds its widget and then steps a frame, as the content is in place only after that.
 */
#include "foundation/LanguageConfig.h"
#include "platform/assets/Resources.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "screens/LangImage.h"
#include "screens/LangText.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class LangWidgetsTest : public uitest::UiFixture {
protected:
    LangWidgetsTest() {
        mOldRoot = rk::Resources::ContentRoot();
        mRoot = mTemp.Path();
        // The second entry repeats the key with other strings, so the expected labels also show
        // that the first entry wins.
        std::ofstream(mRoot / "LanguageConfig.json") << R"({"IsDebug": false, "Items": [
            {"Key": "NewSkin", "LangStr": ["新皮肤", "New skin", "新しいスキン"]},
            {"Key": "NewSkin", "LangStr": ["second", "second", "second"]} ]})";
        rk::Resources::SetContentRoot(mRoot);
        // Cache and table are dropped after the root has changed, so nothing loaded from the
        // former root can answer for this one.
        rk::Resources::ClearCache();
        RegisterLanguageConfigTypes();
        LanguageConfig::Reset();
    }
    // The table and cache are emptied before the old root returns, which keeps the test strings
    // from reaching later tests.
    ~LangWidgetsTest() override {
        LanguageConfig::Reset();
        rk::Resources::ClearCache();
        rk::Resources::SetContentRoot(mOldRoot);
    }

    static std::shared_ptr<rk::Sprite> MakeSprite(float pWidth, float pHeight) {
        auto texture = std::make_shared<rk::Texture>();
        texture->width = static_cast<int>(pWidth);
        texture->height = static_cast<int>(pHeight);
        auto sprite = std::make_shared<rk::Sprite>();
        sprite->texture = texture;
        sprite->rectWidth = pWidth;
        sprite->rectHeight = pHeight;
        return sprite;
    }

    rk::test::TempDir mTemp;
    std::filesystem::path mOldRoot, mRoot;
};

TEST_F(LangWidgetsTest, ALabelShowsTheTextOfItsKeyInTheDeviceLanguageWhenItStarts) {
    struct Case {
        rk::SystemLanguage Language;
        const char* Key;
        const char* Expected;
    };
    // Traditional Chinese takes the first string, Japanese the third, and French, which has no
    // column of its own, the English one. A key that is not in the table is shown as it stands.
    const Case cases[] = {
        {rk::SystemLanguage::ChineseTraditional, "NewSkin", "新皮肤"},
        {rk::SystemLanguage::Japanese, "NewSkin", "新しいスキン"},
        {rk::SystemLanguage::French, "NewSkin", "New skin"},
        {rk::SystemLanguage::English, "Missing", "Missing"},
    };
    rk::Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        rk::Device::SetLanguageOverride(c.Language);
        rk::Text* label = MakeGraphic<rk::Text>("Label", canvas, {0, 0}, {300, 60});
        label->SetText("placeholder");
        // The key is set before the frame step, because the label reads it when the component
        // starts.
        label->gameObject()->AddComponent<LangText>()->Key = c.Key;
        EXPECT_EQ(label->text(), "placeholder") << "applied when it starts, not before";
        mEngine->StepFrame();
        EXPECT_EQ(label->text(), c.Expected) << c.Key;
    }
}

TEST_F(LangWidgetsTest, AnImageTakesThePictureOfTheLanguageClampedToTheList) {
    rk::Device::SetLanguageOverride(rk::SystemLanguage::Japanese);
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* image = MakeGraphic("Title", canvas, {0, 0}, {10, 10});
    auto chinese = MakeSprite(64, 32);
    auto english = MakeSprite(128, 40);
    LangImage* lang = image->gameObject()->AddComponent<LangImage>();
    // Japanese would be the third picture, index 2, and is clamped to the last one, index 1. The
    // rectangle then grows from 10 x 10 to that sprite's 128 x 40.
    lang->mSpriteLang = {chinese, english};
    mEngine->StepFrame();
    EXPECT_EQ(image->sprite, english) << "two pictures on a Japanese device: the second";
    EXPECT_EQ(image->rectTransform()->sizeDelta(), glm::vec2(128, 40));
}

} // namespace
