/*
 * Loads text, textures, sprites and config objects by path, and checks what comes back, what is
 * cached and what is refused. Tests with pictures write their own files to a temporary folder and
 * move the content root there before the first load; the base fixture moves it back. Failures
 * return null with an error naming the file, except that a bad border file costs only the border.
 * Headless engines get a picture's size without its pixels.
 */
#include "AssetsFixture.h"

#include "platform/assets/ConfigAsset.h"
#include "support/TempDir.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace rk::test {
namespace {

class ResourcesTest : public AssetsTest {};

TEST_F(ResourcesTest, TextLoadsOnceAndStaysTheSameObject) {
    auto text = Resources::Load<TextAsset>("Text/Hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "first line\nsecond line\n");
    EXPECT_EQ(text->path(), "Text/Hello");
    // Comparing the pointers, not the text, proves that the second load came from the cache.
    EXPECT_EQ(Resources::Load<TextAsset>("Text/Hello"), text);

    auto t = Load("Prefabs/Enemy");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Load("Prefabs/Enemy"), t);
    EXPECT_EQ(t->path(), "Prefabs/Enemy");
    // A JSON file is text too, as its own asset.
    auto json = Resources::Load<TextAsset>("Prefabs/Enemy");
    ASSERT_NE(json, nullptr);
    EXPECT_NE(json->text.find("\"grunt\""), std::string::npos);

    Resources::ClearCache();
    auto again = Resources::Load<TextAsset>("Text/Hello");
    ASSERT_NE(again, nullptr);
    // The old pointer is still held, so its address cannot be reused and the comparison is
    // reliable.
    EXPECT_NE(again, text) << "a cleared cache reads the file again";
}

TEST_F(ResourcesTest, PathsThatAreMissingOrLeaveTheContentFolderLoadNothing) {
    const std::filesystem::path absolute = ContentDir() / "Text" / "Hello";
    // The file must exist at this absolute path; otherwise its refusal below could just mean that
    // it is missing.
    ASSERT_TRUE(std::filesystem::exists(absolute.string() + ".txt"));
    struct Case {
        std::string Path;
        bool Found;
    };
    // A leading "./" is accepted, but ".." is refused even where the path ends up inside the
    // folder: "Text/../Text/Hello" names a real file and still loads nothing. "Text" alone is a
    // folder.
    const Case cases[] = {
        {"Text/Hello", true},
        {"./Text/Hello", true},
        {"Text/Missing", false},
        {"Text", false},
        {"", false},
        {"../content/Text/Hello", false},
        {"Text/../Text/Hello", false},
        {"Text/../../content/Text/Hello", false},
        {absolute.string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(Resources::Load<TextAsset>(c.Path) != nullptr, c.Found);
        EXPECT_EQ(Resources::FindFile(c.Path, {".txt"}).has_value(), c.Found);
        // This holds for the two paths that are found as well, since they name a text file and not
        // a template.
        EXPECT_EQ(Resources::Load<Template>(c.Path), nullptr);
    }
}

TEST_F(ResourcesTest, TexturesAndSpritesDecodeToRgba) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::filesystem::create_directories(dir.Path() / "Pics");
    // 3 x 2 RGBA, rows top to bottom, each pixel different.
    const uint8_t rgba[3 * 2 * 4] = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                                     10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 255};
    // The last argument is the length of a row in bytes, 3 pixels of 4 bytes each, and a return
    // value of 0 means that writing failed.
    ASSERT_NE(stbi_write_png((dir.Path() / "Pics/Dot.png").c_str(), 3, 2, 4, rgba, 3 * 4), 0);
    // 1 x 2 RGB: loads with an opaque alpha.
    const uint8_t rgb[1 * 2 * 3] = {1, 2, 3, 4, 5, 6};
    ASSERT_NE(stbi_write_png((dir.Path() / "Pics/Opaque.png").c_str(), 1, 2, 3, rgb, 3), 0);
    std::ofstream(dir.Path() / "Pics/Broken.png") << "not an image";
    Resources::SetContentRoot(dir.Path());

    auto texture = Resources::Load<Texture>("Pics/Dot");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    // The third pixel has alpha 0 and must still keep its blue of 255, so decoding may not
    // multiply colours by alpha.
    EXPECT_EQ(texture->pixels, std::vector<uint8_t>(std::begin(rgba), std::end(rgba)));
    EXPECT_EQ(Resources::Load<Texture>("Pics/Dot"), texture);

    auto opaque = Resources::Load<Texture>("Pics/Opaque");
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->pixels, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));

    auto sprite = Resources::Load<Sprite>("Pics/Dot");
    ASSERT_NE(sprite, nullptr);
    // The sprite has to reuse the texture loaded above, so this compares pointers. With no border
    // file, its rectangle covers the whole picture, 3 by 2.
    EXPECT_EQ(sprite->texture, texture) << "a sprite shares its texture";
    EXPECT_EQ(sprite->rectX, 0.f);
    EXPECT_EQ(sprite->rectY, 0.f);
    EXPECT_EQ(sprite->rectWidth, 3.f);
    EXPECT_EQ(sprite->rectHeight, 2.f);

    LogCapture log;
    EXPECT_EQ(Resources::Load<Texture>("Pics/Broken"), nullptr);
    EXPECT_TRUE(HasErrorWith(log, {"Pics/Broken", "cannot be decoded"}));
    // A sprite cannot exist without its texture, so the failed decode carries over to it.
    EXPECT_EQ(Resources::Load<Sprite>("Pics/Broken"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("Pics/Missing"), nullptr);
    // This path leaves the root and comes straight back to a file that loaded above, so only the
    // ".." can be the reason for refusing it.
    EXPECT_EQ(Resources::Load<Texture>("../" + dir.Path().filename().string() + "/Pics/Dot"), nullptr);
}

// Nothing draws for a headless engine: textures keep their size (sprites and layout use it) without
// decoded pixels, and a file that is no image is still refused by name.
TEST_F(ResourcesTest, AHeadlessEngineLoadsTheSizeOfATextureButNotItsPixels) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::filesystem::create_directories(dir.Path() / "Pics");
    // The pixel values do not matter here. Width and height differ so that swapping them would
    // show.
    const uint8_t rgba[5 * 3 * 4] = {};
    ASSERT_NE(stbi_write_png((dir.Path() / "Pics/Wide.png").c_str(), 5, 3, 4, rgba, 5 * 4), 0);
    std::ofstream(dir.Path() / "Pics/Broken.png") << "not an image";
    Resources::SetContentRoot(dir.Path());
    // Assigning directly would build the new engine while the old one is still alive, so the old
    // one is released first.
    mEngine.reset();
    mEngine = std::make_unique<Engine>(EngineOptions{.Headless = true});

    auto sprite = Resources::Load<Sprite>("Pics/Wide");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->width, 5);
    EXPECT_EQ(sprite->texture->height, 3);
    // The empty pixel list is the difference from an engine that draws; the size and the sprite's
    // rectangle are still filled in.
    EXPECT_TRUE(sprite->texture->pixels.empty());
    EXPECT_EQ(sprite->rectWidth, 5.f);
    EXPECT_EQ(sprite->rectHeight, 3.f);

    LogCapture log;
    EXPECT_EQ(Resources::Load<Texture>("Pics/Broken"), nullptr);
    EXPECT_TRUE(HasErrorWith(log, {"Pics/Broken", "cannot be decoded"}));
}

TEST_F(ResourcesTest, SpriteBordersComeFromTheFileBesideThePicture) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::filesystem::create_directories(dir.Path() / "Pics");
    const uint8_t rgba[4] = {1, 2, 3, 255};
    for (const char* name : {"Plain", "Framed", "Bad"})
        ASSERT_NE(
            stbi_write_png((dir.Path() / "Pics" / (std::string(name) + ".png")).c_str(), 1, 1, 4, rgba, 4),
            0);
    // The four numbers run left, bottom, right, top. They all differ, so a mix-up of sides would
    // show: 4 is left and 1 is top.
    std::ofstream(dir.Path() / "Pics/Framed.sprite.json") << R"({"border": [4, 3, 2, 1]})";
    // Two numbers instead of four, one of them negative: the border has to be dropped as a whole,
    // without keeping the valid 4.
    std::ofstream(dir.Path() / "Pics/Bad.sprite.json") << R"({"border": [4, -3]})";
    Resources::SetContentRoot(dir.Path());

    EXPECT_FALSE(Resources::Load<Sprite>("Pics/Plain")->HasBorder());
    auto framed = Resources::Load<Sprite>("Pics/Framed");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->borderLeft, 4.f);
    EXPECT_EQ(framed->borderBottom, 3.f);
    EXPECT_EQ(framed->borderRight, 2.f);
    EXPECT_EQ(framed->borderTop, 1.f);
    LogCapture log;
    auto bad = Resources::Load<Sprite>("Pics/Bad");
    ASSERT_NE(bad, nullptr) << "a bad border file leaves a usable picture";
    EXPECT_FALSE(bad->HasBorder());
    // The error gives the border file's full name, so it is not mistaken for a fault in the
    // picture.
    EXPECT_TRUE(HasErrorWith(log, {"Pics/Bad.sprite.json", "border"}));
}

TEST_F(ResourcesTest, ConfigAssetKeepsDefaultsForAbsentFields) {
    auto config = Resources::Load<TuningConfig>("Config/Tuning");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Lives, 5);
    EXPECT_EQ(config->Title, "Custom");
    EXPECT_EQ(config->StartMood, Mood::Sleepy);
    EXPECT_FLOAT_EQ(config->Gravity, 9.5f) << "absent: the constructor's value";
    EXPECT_EQ(config->Levels, (std::vector<int>{1, 2}));
    // Config objects are cached like other assets, so every user of this path shares one object.
    EXPECT_EQ(Resources::Load<TuningConfig>("Config/Tuning"), config);
    // A missing file gives null and not an object filled with defaults; defaults stand in only for
    // fields absent from a file that exists.
    EXPECT_EQ(Resources::Load<TuningConfig>("Config/Missing"), nullptr);
}

// One bad field refuses the whole config, so a caller does not receive an object that is only
// partly filled from its file.
TEST_F(ResourcesTest, BrokenConfigAssetIsAnErrorNamingFileAndField) {
    struct Case {
        const char* Path;
        Strings Line;
    };
    const Case cases[] = {
        {"Config/TuningUnknown", {"Config/TuningUnknown", "field 'Jump'", "no field"}},
        {"Config/TuningWrongType", {"Config/TuningWrongType", "field 'Gravity'", "expected a number"}},
        {"Config/TuningNotObject", {"Config/TuningNotObject", "expected a Tuning object"}},
        {"Config/TuningMalformed", {"Config/TuningMalformed", "malformed JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        // A new capture for each case keeps one file's error from satisfying the check of another.
        LogCapture log;
        EXPECT_EQ(Resources::Load<TuningConfig>(c.Path), nullptr);
        EXPECT_TRUE(HasErrorWith(log, c.Line));
    }
}

} // namespace
} // namespace rk::test
