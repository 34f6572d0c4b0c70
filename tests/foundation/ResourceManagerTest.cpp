/*
 * Checks that the manager keeps the first answer for a path, be it an asset or a failure, whatever
 * type is asked for later. The fixture builds a small content folder and makes it the content
 * root. The tests then delete or add files, empty the engine's own cache or change scenes, so that
 * an unchanged answer must come from the manager.
 */
#include "foundation/ResourceManager.h"

#include "EngineTest.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "support/TempDir.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

/// A throw-away content folder with one template and one picture.
class ResourceManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        mRoot = mTemp.Path();
        // The folders come first because an output stream does not create missing directories.
        fs::create_directories(mRoot / "Prefabs/FX");
        fs::create_directories(mRoot / "Textures/Icons/SkinIcons");
        std::ofstream(mRoot / "Prefabs/FX/Spark.json") << R"({ "name": "Spark" })";
        const unsigned char pixels[4 * 4] = {255, 0, 0,   255, 0,   255, 0,   255,
                                             0,   0, 255, 255, 255, 255, 255, 255};
        // Two by two pixels of four bytes each; the last argument is the length of a row, 2 * 4 =
        // 8 bytes.
        stbi_write_png((mRoot / "Textures/Icons/SkinIcons/Leg_03.png").c_str(), 2, 2, 4, pixels, 8);
        mOldRoot = rk::Resources::ContentRoot();
        rk::Resources::SetContentRoot(mRoot);
        rk::InstallContentLoaders();
    }

    // The engine is taken down while the temporary folder is still the root. mTemp is a member, so
    // it outlives this call.
    void TearDown() override {
        test::EngineTest::TearDown();
        rk::Resources::SetContentRoot(mOldRoot);
    }

    rk::test::TempDir mTemp;
    fs::path mRoot;
    fs::path mOldRoot;
};

TEST_F(ResourceManagerTest, APathLoadsOnceAndAnswersTheSameAsset) {
    auto first = ResourceManager::Instance()->LoadRes<rk::Template>("Prefabs/FX/Spark");
    ASSERT_NE(first, nullptr);
    // With the file gone, a second load can only come from the cache.
    fs::remove(mRoot / "Prefabs/FX/Spark.json");
    // With the engine's cache emptied as well, only the manager can still hold the asset.
    rk::Resources::ClearCache();
    EXPECT_EQ(ResourceManager::Instance()->LoadRes<rk::Template>("Prefabs/FX/Spark"), first);

    auto icon = ResourceManager::Instance()->LoadRes<rk::Sprite>("Textures/Icons/SkinIcons/Leg_03");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rectWidth, 2.f);
}

TEST_F(ResourceManagerTest, AMissingPathStaysMissingWhateverTypeIsAsked) {
    EXPECT_EQ(ResourceManager::Instance()->LoadRes<rk::Template>("Prefabs/FX/Later"), nullptr);
    // The file appearing afterwards changes nothing: the first answer is kept for the process.
    std::ofstream(mRoot / "Prefabs/FX/Later.json") << R"({ "name": "Later" })";
    EXPECT_EQ(ResourceManager::Instance()->LoadRes<rk::Template>("Prefabs/FX/Later"), nullptr);
    // This type was not asked for before and still gets null, so the path alone is the key.
    EXPECT_EQ(ResourceManager::Instance()->LoadRes<rk::TextAsset>("Prefabs/FX/Later"), nullptr);
    // Three requests for two types share one entry, and the failure itself is what is stored.
    EXPECT_EQ(ResourceManager::Instance()->CachedCount(), 1u);
}

TEST_F(ResourceManagerTest, APathFirstLoadedAsATemplateIsNoSprite) {
    ASSERT_NE(ResourceManager::Instance()->LoadRes<rk::Template>("Prefabs/FX/Spark"), nullptr);
    // The stored asset is a template, so asking for a sprite yields null and not a pointer of the
    // wrong type.
    EXPECT_EQ(ResourceManager::Instance()->LoadRes<rk::Sprite>("Prefabs/FX/Spark"), nullptr);
    // And the other way round: a picture path asked for as a template first stays no template.
    ASSERT_NE(ResourceManager::Instance()->LoadRes<rk::Sprite>("Textures/Icons/SkinIcons/Leg_03"), nullptr);
    EXPECT_EQ(ResourceManager::Instance()->LoadRes<rk::Template>("Textures/Icons/SkinIcons/Leg_03"), nullptr);
}

TEST_F(ResourceManagerTest, TheCacheSurvivesSceneLoads) {
    ResourceManager* manager = ResourceManager::Instance();
    auto spark = manager->LoadRes<rk::Template>("Prefabs/FX/Spark");
    // The builder adds no roots and reports success, so "Next" is a valid but empty scene.
    rk::SceneManager::SetBuilder(
        [](const std::string&, std::vector<std::unique_ptr<rk::GameObject>>&) { return true; });
    rk::SceneManager::LoadScene("Next");
    // The requested load is carried out during this frame; comparing before it would prove
    // nothing.
    Engine().StepFrame();
    EXPECT_EQ(ResourceManager::Instance(), manager);
    EXPECT_EQ(manager->LoadRes<rk::Template>("Prefabs/FX/Spark"), spark);
}

} // namespace
