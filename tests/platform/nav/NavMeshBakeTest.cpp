/*
 * Checks how a level start chooses between a bake stored beside its template, the in-memory cache
 * and a new bake. The tests bake once, write the result with its key to a scratch content folder,
 * clear both caches and load again, then read the outcome from the change in the BakesRun counter,
 * the captured warnings and the mesh itself. A stored bake counts only if its key matches the
 * surface's present inputs; otherwise the level falls back to baking. The last test pins down how
 * a surface's stored path is formed.
 */
#include "NavFixture.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshBox.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavTypes.h"

#include <filesystem>
#include <fstream>

namespace rk::test {
namespace {

namespace fs = std::filesystem;

/// Level templates with a resource path, loaded from a scratch content folder that holds their bakes.
class NavMeshBakeTest : public NavFixture {
protected:
    // The old root is saved in the initializer list, before the body points Resources elsewhere.
    // The folder carries the test's name so that tests do not share files, and it is emptied first
    // in case an earlier run left something behind.
    NavMeshBakeTest() : mOldRoot(Resources::ContentRoot()) {
        RegisterNavTypes();
        mRoot = fs::temp_directory_path() /
                ("rk_navmeshbake_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(mRoot);
        // Store opens its file inside this folder, and an output stream does not create missing
        // directories.
        fs::create_directories(mRoot / "Levels");
        Resources::SetContentRoot(mRoot);
    }
    ~NavMeshBakeTest() override {
        // The root goes back before the folder is deleted, so Resources is not left pointing at a
        // removed path.
        Resources::SetContentRoot(mOldRoot);
        fs::remove_all(mRoot);
    }

    std::shared_ptr<Template> Level(bool pUseCache = true) {
        std::vector<std::string> errors;
        auto level = LevelTemplate(errors, pUseCache);
        EXPECT_TRUE(errors.empty());
        // The surface derives its stored path from this one, so it has to match the file name that
        // Store writes.
        level->SetPath("Levels/Test");
        return level;
    }

    void Store(const std::vector<uint8_t>& pBytes) const {
        // Truncating lets one test store several files in turn under the same name. The stream
        // closes when the function returns, so the bytes are on disk before the next load.
        std::ofstream out(mRoot / "Levels/Test.navbake", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
    }

    /// A level start afresh: nothing cached in memory, the content read again.
    static void ForgetEverything() {
        // BakesRun is not reset by this, which lets a test measure several starts against one
        // starting count.
        NavMeshBuilder::ClearCache();
        Resources::ClearCache();
    }

    /// Instantiates the level, keeps its surface's bake and key, and destroys it again.
    static std::shared_ptr<const NavMeshData> LoadOnce(const std::shared_ptr<Template>& pLevel,
                                                       NavBakeKey* pKey = nullptr) {
        GameObject* level = Object::Instantiate(pLevel);
        auto* surface = level->GetComponent<NavMeshSurface>();
        // Ties this helper to templates made by Level(), since other paths would fail here.
        EXPECT_EQ(surface->StoredBakePath(), "Levels/Test");
        auto data = surface->Data();
        // Copied out while the surface still exists. The data needs no such care, as the shared
        // pointer keeps it alive after the level is gone.
        if (pKey != nullptr) *pKey = surface->Key();
        Object::DestroyImmediate(level);
        return data;
    }

    static void ExpectSameBake(const NavMeshData& pA, const NavMeshData& pB) {
        EXPECT_EQ(pA.Layers, pB.Layers);
        EXPECT_EQ(pA.Origin, pB.Origin);
        EXPECT_EQ(pA.TilesX, pB.TilesX);
        EXPECT_EQ(pA.TilesZ, pB.TilesZ);
        // The serialized bytes catch differences in whatever else the format holds; the fields
        // above make a mismatch easier to read.
        EXPECT_EQ(pA.Serialize(), pB.Serialize());
    }

    fs::path mOldRoot;
    fs::path mRoot;
};

TEST_F(NavMeshBakeTest, AStoredBakeOfTheSameInputsIsTakenInsteadOfBaking) {
    auto level = Level();
    NavBakeKey key;
    // Counts are compared with this value because the counter also includes bakes run by earlier
    // tests in the process.
    const int before = NavMeshBuilder::BakesRun();
    auto fresh = LoadOnce(level, &key); // no file yet: baked at load, silently
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(NavMeshBuilder::BakesRun(), before + 1);
    NavMeshBake bake;
    // The key comes from the surface that made the bake, so an unchanged level will produce the
    // same one on its next start.
    bake.Key = key;
    bake.Data = fresh;
    Store(bake.Serialize());

    ForgetEverything();
    LogCapture log;
    GameObject* instance = Object::Instantiate(level);
    auto* surface = instance->GetComponent<NavMeshSurface>();
    // The memory cache was just cleared, so an unchanged count means that the mesh came from the
    // file.
    EXPECT_EQ(NavMeshBuilder::BakesRun(), before + 1) << "the stored bake was baked again";
    ASSERT_NE(surface->Data(), nullptr);
    ExpectSameBake(*surface->Data(), *fresh);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    // It is the live navmesh: the guard walks round the block on it.
    auto* guard = instance->GetComponentInChildren<NavMeshAgent>();
    mEngine->StepFrame();
    ASSERT_TRUE(guard->SetDestination({0, 0, 6}));
    EXPECT_TRUE(WalkTo(guard, {0, 0, 6}, 8.f));
    Object::DestroyImmediate(instance);

    // Geometry changed in play is baked for what it is now, not taken from the file.
    ForgetEverything();
    GameObject* again = Object::Instantiate(level);
    // The size is a bake input, so the key changes and the stored file no longer applies.
    // Instantiating above took the file without baking; the explicit Bake below adds the one run
    // that makes before + 2.
    again->GetComponentInChildren<NavMeshBox>()->Size = {10, 1, 10};
    again->GetComponent<NavMeshSurface>()->Bake();
    EXPECT_EQ(NavMeshBuilder::BakesRun(), before + 2);
    EXPECT_NE(again->GetComponent<NavMeshSurface>()->Data()->Layers, fresh->Layers);
    Object::DestroyImmediate(again);
    // A surface that may not reuse bakes never takes the stored one.
    ForgetEverything();
    // The file still holds a bake of this geometry, yet the count rises to before + 3 because
    // UseCache is false.
    LoadOnce(Level(false));
    EXPECT_EQ(NavMeshBuilder::BakesRun(), before + 3);
}

TEST_F(NavMeshBakeTest, AnUnusableStoredBakeIsNamedOnceAndTheLevelBakesAsBefore) {
    auto level = Level();
    NavBakeKey key;
    auto fresh = LoadOnce(level, &key);
    ASSERT_NE(fresh, nullptr);
    NavMeshBake good;
    good.Key = key;
    good.Data = fresh;
    const std::vector<uint8_t> bytes = good.Serialize();
    NavMeshBake other = good;
    // Flips the lowest bit of one hash, which leaves a well-formed file whose key alone is wrong.
    other.Key.HashB ^= 1; // the same sizes and first hash: only the second tells them apart

    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Why;
    };
    // Each case pairs the stored bytes with a part of the warning expected for them. Cuts at half
    // the file and at 12 bytes must both read as cut short, while a missing key or an empty file
    // is not recognised as a stored bake at all.
    const Case cases[] = {
        {"baked from other inputs", other.Serialize(), "other geometry or settings"},
        {"cut short",
         std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)),
         "cut short"},
        {"cut in its key", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12), "cut short"},
        {"a bare navmesh without a key", fresh->Serialize(), "not a stored navmesh bake"},
        {"an empty file", {}, "not a stored navmesh bake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Store(c.Bytes);
        // Without this the mesh of the previous case would be served from memory and the new file
        // would not be read.
        ForgetEverything();
        LogCapture log;
        const int before = NavMeshBuilder::BakesRun();
        // The first start rejects the file, warns and bakes; the second finds that bake in memory.
        // So two starts must add one bake and one warning.
        for (int start = 0; start < 2; ++start) {
            auto data = LoadOnce(level);
            ASSERT_NE(data, nullptr);
            // The fallback has to give the same mesh as a level that had no file.
            ExpectSameBake(*data, *fresh);
        }
        EXPECT_EQ(NavMeshBuilder::BakesRun(), before + 1) << "baked once, then from the cache";
        const auto warnings = log.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // The quotes are part of the search, so the warning must name the whole path with its
        // extension.
        EXPECT_NE(warnings.front().find("'Levels/Test.navbake'"), std::string::npos) << warnings.front();
        EXPECT_NE(warnings.front().find(c.Why), std::string::npos) << warnings.front();
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
}

TEST_F(NavMeshBakeTest, EachSurfaceOfATemplateHasItsOwnStoredBakePath) {
    const nlohmann::json json = {
        {"name", "Level"},
        {"components", {{{"type", "NavMeshSurface"}}}},
        {"children",
         {{{"name", "Map"},
           {"children",
            {{{"name", "Room 1"},
              {"components", {{{"type", "NavMeshSurface"}, {"UseCache", false}}}},
              {"children",
               {{{"name", "Floor"},
                 {"components", {{{"type", "NavMeshBox"}, {"Size", {10, 1, 10}}}}}}}}}}}}}}};
    std::vector<std::string> errors;
    auto level = Template::Compile(json, "Tests/Surfaces", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    level->SetPath("Levels/Two");
    GameObject* instance = Object::Instantiate(level);
    auto surfaces = instance->GetComponentsInChildren<NavMeshSurface>();
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0]->StoredBakePath(), "Levels/Two");
    // A surface below the root adds a dash and the object names down to it, joined by dots,
    // without the root's own name. The space in "Room 1" becomes an underscore. UseCache is false
    // here and the path is formed all the same.
    EXPECT_EQ(surfaces[1]->StoredBakePath(), "Levels/Two-Map.Room_1");
    Object::DestroyImmediate(instance);

    // Made in code, or from a template without a path: nothing stored to look for.
    level->SetPath("");
    instance = Object::Instantiate(level);
    EXPECT_EQ(instance->GetComponent<NavMeshSurface>()->StoredBakePath(), "");
    Object::DestroyImmediate(instance);
    GameObject* loose = GameObject::Create("Loose");
    EXPECT_EQ(loose->AddComponent<NavMeshSurface>()->StoredBakePath(), "");
}

} // namespace
} // namespace rk::test
