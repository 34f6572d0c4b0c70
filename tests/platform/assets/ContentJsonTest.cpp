/*
 * Checks that oversized, too deep or overflowing content ends in an empty result and a short error
 * naming the place, not in a crash. Inputs are made by repeating a piece of text, then either
 * parsed directly or written to a temporary content folder and loaded through the engine. The
 * excerpt test covers how a value is quoted: bounded in length and never cut inside a character.
 */
#include "AssetsFixture.h"

#include "platform/assets/ContentJson.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>

namespace rk::test {
namespace {

namespace fs = std::filesystem;

// Repeats the opening and closing text around the inner one: depth 2 with "[", "7" and "]" gives
// "[[7]]". It builds the text in loops, so a depth of 100,000 costs no stack here.
std::string Nested(int pDepth, const std::string& pOpen, const std::string& pInner,
                   const std::string& pClose) {
    std::string text;
    for (int i = 0; i < pDepth; ++i)
        text += pOpen;
    text += pInner;
    for (int i = 0; i < pDepth; ++i)
        text += pClose;
    return text;
}

bool ContainsAll(const std::string& pText, const Strings& pFragments) {
    for (const std::string& f : pFragments)
        if (pText.find(f) == std::string::npos) return false;
    return true;
}

// 1e999 is valid JSON syntax but beyond a double, whose largest value is about 1.8e308, so it has
// to be reported as a number that does not fit and not as malformed text.
TEST(ContentJsonTest, EveryParserFailureIsAnErrorNamingFileObjectAndField) {
    struct Case {
        std::string Text;
        Strings Fragments;
    };
    // The path tells where parsing stood, with indexes from 0. In the text that breaks off after
    // "x", element 0 of LangStr is complete, so the fault lies at 'Items[1].LangStr[1]'.
    const Case cases[] = {
        {R"({"IsDebug": false, "PlayerHP": 1e999})", {"Cfg: ", "field 'PlayerHP'", "does not fit", "1e999"}},
        {R"({"scenes": ["Init", 1e999]})", {"field 'scenes[1]'", "does not fit"}},
        {R"({"objects": [{"name": "Hub", "children": [{"name": "Arm", "components": [
            {"type": "Probe", "Id": "x"}, {"type": "Unit", "Hp": -1e999}]}]}]})",
         {"object 'Hub/Arm'", "component 'Unit'", "field 'Hp'", "does not fit"}},
        {R"({"name": "Root", "position": [0, 1E400, 0]})", {"object 'Root'", "field 'position[1]'"}},
        {R"({"Items": [{"Key": "a"}, {"Key": "b", "LangStr": ["x", )",
         {"field 'Items[1].LangStr[1]'", "malformed JSON"}},
        {"{\n  \"a\": }", {"malformed JSON", "line 2"}},
        {Nested(100000, "[", "", "]"), {"nest deeper than 256 levels"}},
        {Nested(300, R"({"c": )", "1", "}"), {"field 'c.c.c.", "nest deeper than 256 levels"}},
    };
    for (const Case& c : cases) {
        // The label is cut to 120 characters because some cases hold well over 100,000.
        SCOPED_TRACE(c.Text.substr(0, 120));
        std::string error;
        EXPECT_FALSE(ParseContentJson(c.Text, "Cfg", error).has_value());
        EXPECT_TRUE(ContainsAll(error, c.Fragments)) << error;
        EXPECT_LT(error.size(), 1000u) << "an error line quotes a bounded excerpt";
    }
    // The limit itself is allowed, so real content is never refused for its depth.
    std::string error;
    const auto deepest = ParseContentJson(Nested(MAX_CONTENT_JSON_DEPTH, "[", "7", "]"), "Cfg", error);
    ASSERT_TRUE(deepest.has_value()) << error;
    // flatten turns the nested arrays into one object with an entry per leaf, so its first value
    // is the 7 at the bottom.
    EXPECT_EQ(deepest->flatten().begin().value(), 7);
}

TEST(ContentJsonTest, ExcerptsStayShortAndValid) {
    EXPECT_EQ(JsonExcerpt(nlohmann::json::parse(R"({"a": [1, 2], "b": "x"})")), R"({"a": [1, 2], "b": "x"})");
    nlohmann::json big = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i)
        big.push_back(i);
    const std::string excerpt = JsonExcerpt(big);
    // The 3 extra bytes are the "..." added after a cut.
    EXPECT_LE(excerpt.size(), MAX_JSON_EXCERPT + 3);
    EXPECT_EQ(excerpt.substr(0, 8), "[0, 1, 2");
    EXPECT_EQ(excerpt.substr(excerpt.size() - 3), "...");
    // A cut never splits a character: the excerpt is valid UTF-8 and can itself be logged as JSON.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "\xe6\x96\xb0";
    const std::string text = JsonExcerpt(nlohmann::json(wide));
    // dump throws on invalid UTF-8 by default. Each character above takes three bytes, so a cut
    // made without regard to them could leave part of one.
    EXPECT_NO_THROW(static_cast<void>(nlohmann::json(text).dump()));
    EXPECT_LE(text.size(), MAX_JSON_EXCERPT + 3);
    // However deep a value built in code is, quoting it stops at the excerpt's length, and dropping it
    // does not recurse either.
    {
        nlohmann::json deep = nlohmann::json::array();
        nlohmann::json* inner = &deep;
        // emplace_back returns the new child, which then becomes the parent of the next. Every
        // array gets just one child, so its storage does not move and the pointer stays valid.
        for (int i = 0; i < 100000; ++i)
            inner = &inner->emplace_back(nlohmann::json::array());
        EXPECT_EQ(JsonExcerpt(deep), std::string(MAX_JSON_EXCERPT, '[') + "...");
    }
}

/// A content folder the test writes, with the loaders installed over it.
class ContentLimitsTest : public AssetsTest {
protected:
    // The base constructor has already installed the loaders over the fixture folder, so they are
    // installed again once the root has moved. The scene list would otherwise still come from the
    // old folder.
    ContentLimitsTest() {
        mRoot = mTemp.Path();
        fs::create_directories(mRoot / "Scenes");
        fs::create_directories(mRoot / "Prefabs");
        Resources::SetContentRoot(mRoot);
        InstallContentLoaders();
    }
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return. An existing file is replaced, and the subfolder must already exist.
    void Write(const std::string& pPath, const std::string& pText) { std::ofstream(mRoot / pPath) << pText; }

    TempDir mTemp;
    fs::path mRoot;
};

// Files are written first, and every fault is then provoked within one log capture, so the final
// loop can check the length of all error lines together.
TEST_F(ContentLimitsTest, DeepOrOverflowingFilesFailTheirLoadInsteadOfTheProcess) {
    // 6,000 nested children: the template compiler recursed once per level and overflowed the stack.
    Write("Scenes/Deep.json",
          R"({"objects": [)" + Nested(6000, R"({"name": "c", "children": [)", "", "]}") + "]}");
    // A component entry of 100,000 nested lists: the error message dumped the whole value, recursively.
    Write("Prefabs/Lists.json", R"({"name": "Root", "components": [)" + Nested(100000, "[", "", "]") + "]}");
    // A chain of templates, each including the next: every one compiles inside the one above it.
    for (int i = 0; i < 40; ++i)
        Write("Prefabs/Chain" + std::to_string(i) + ".json",
              R"({"name": "L)" + std::to_string(i) + R"(", "children": [{"prefab": "Prefabs/Chain)" +
                  std::to_string(i + 1) + R"("}]})");
    // Ends the chain: Chain39 includes this one, which has no children.
    Write("Prefabs/Chain40.json", R"({"name": "End"})");
    Write("Scenes/Build.json", R"({"scenes": ["Deep", 1e999]})");
    // Keys and names of any length, each quoted in an error line.
    const std::string huge(100000, 'x');
    Write("Prefabs/Long.json", R"({"name": ")" + huge + R"(", "components": [{"type": ")" + huge +
                                   R"("}, {"type": "Probe", ")" + huge + R"(": 1, "Peer": ")" + huge +
                                   R"("}], ")" + huge + R"(": 2})");

    LogCapture log;
    InstallContentLoaders();
    // A number the parser refuses costs the whole list, even the valid "Deep" before it. The
    // second version parses, so only its wrongly typed entry is dropped.
    EXPECT_TRUE(SceneManager::BuildScenes().empty());
    EXPECT_TRUE(HasErrorWith(log, {"Scenes/Build", "field 'scenes[1]'", "does not fit"}));
    Write("Scenes/Build.json", R"({"scenes": ["Deep", 7]})");
    InstallContentLoaders();
    EXPECT_EQ(SceneManager::BuildScenes(), (Strings{"Deep"}));
    EXPECT_TRUE(HasErrorWith(log, {"Scenes/Build", "field 'scenes[1]'", "expected a scene name"}));

    EXPECT_FALSE(mEngine->LoadSceneImmediate("Deep"));
    // Each child costs two levels, its object and its children array. With the outer object and
    // array, 127 children reach level 256 and the next one is refused.
    EXPECT_TRUE(HasErrorWith(log, {"Scenes/Deep", "object 'c/c/c", "nest deeper than 256 levels"}));
    EXPECT_EQ(Load("Prefabs/Lists"), nullptr);
    EXPECT_TRUE(HasErrorWith(log, {"Prefabs/Lists", "object 'Root'", "field 'components[0]", "nest deeper"}));
    EXPECT_EQ(Load("Prefabs/Chain0"), nullptr);
    // Chain0 to Chain15 fill the 16 levels, so Chain16 is the first refused. Chain30 to Chain40
    // are only 11 templates, which is why the load below succeeds.
    EXPECT_TRUE(HasErrorWith(log, {"Prefabs/Chain16", "templates nest deeper than 16 levels"}));
    EXPECT_NE(Load("Prefabs/Chain30"), nullptr) << "a shorter chain of the same files loads";
    EXPECT_EQ(Load("Prefabs/Long"), nullptr);
    // A long name keeps its start and end around the dots. This line and the next come from one
    // load, so compiling goes on past the first fault.
    EXPECT_TRUE(HasErrorWith(log, {"Prefabs/Long", "unknown component type 'xxx", "xxx...xxx"}));
    EXPECT_TRUE(HasErrorWith(log, {"Prefabs/Long", "component 'Probe'", "has no field 'xxx"}));
    for (const std::string& line : log.Texts(LogLevel::Error))
        EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
    EXPECT_EQ(RootCount(), 0);
}

} // namespace
} // namespace rk::test
