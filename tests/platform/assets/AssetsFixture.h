/*
 * Gives the asset tests a shared fixture and result helpers. The fixture points the process-wide
 * content settings at a folder, starts an engine, and undoes both afterwards; its static helpers
 * load, spawn and look up objects in the active scene. The helpers at the end turn log lines,
 * vectors and rotations into assertion results that explain a failure.
 */
#pragma once

#include "TestTypes.h"

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rk::test {

using Strings = std::vector<std::string>;

/// A fresh engine per test, with the content root at this folder's fixtures and the loaders installed.
class AssetsTest : public ::testing::Test {
protected:
    // The content root is set before the loaders are installed, because installing them reads the
    // build scene list from that root.
    AssetsTest() {
        RegisterTestTypes();
        Events().clear();
        Resources::SetContentRoot(ContentDir());
        InstallContentLoaders();
        mEngine = std::make_unique<Engine>();
    }
    // The settings are static and outlive the fixture, so each is put back for the next test. The
    // engine goes first, and the event list is cleared last so that nothing recorded during
    // teardown is left in it.
    ~AssetsTest() override {
        mEngine.reset();
        SceneManager::SetBuilder(nullptr);
        SceneManager::SetBuildScenes({});
        Resources::SetContentRoot(ContentDir());
        Events().clear();
    }

    static std::filesystem::path ContentDir() {
        return std::filesystem::path(RK_SOURCE_DIR) / "tests" / "platform" / "assets" / "content";
    }

    static std::shared_ptr<const Template> Load(std::string_view pPath) {
        return Resources::Load<Template>(pPath);
    }

    /// Loads and instantiates a template at the scene root (null when either step fails).
    static GameObject* Spawn(std::string_view pPath) {
        // Instantiate logs an error of its own for an empty template, so stopping here keeps the
        // log to what the load reported.
        auto t = Load(pPath);
        return t != nullptr ? Object::Instantiate(t) : nullptr;
    }

    /// The object at a path below pRoot ("" is pRoot itself), or null.
    static GameObject* At(GameObject* pRoot, std::string_view pPath) {
        if (pPath.empty()) return pRoot;
        // The search starts below pRoot, so the path leaves out the root's own name. pRoot must
        // not be null unless the path is empty.
        Transform* t = pRoot->transform()->Find(pPath);
        return t != nullptr ? t->gameObject() : nullptr;
    }

    static int RootCount() { return SceneManager::GetActiveScene()->rootCount(); }

    static Strings RootNames() {
        Strings out;
        for (GameObject* go : SceneManager::GetActiveScene()->GetRootGameObjects())
            out.push_back(go->name());
        return out;
    }

    /// The events that start with pPrefix ("Awake:", "Start:").
    static Strings EventsStarting(std::string_view pPrefix) {
        Strings out;
        // substr shortens its count at the end of the text, so an event shorter than the prefix
        // just compares unequal. Matches keep the order in which they were recorded.
        for (const std::string& e : Events())
            if (std::string_view(e).substr(0, pPrefix.size()) == pPrefix) out.push_back(e);
        return out;
    }

    // Held by pointer so that a test can drop it and start another engine with different options.
    std::unique_ptr<Engine> mEngine;
};

/// Success when one logged error line contains every fragment; otherwise lists what was logged.
inline ::testing::AssertionResult HasErrorWith(const LogCapture& pLog, const Strings& pFragments) {
    const Strings lines = pLog.Texts(LogLevel::Error);
    for (const std::string& line : lines) {
        // Fragments may stand in any order, but all in this one line; a match spread over two
        // lines does not count.
        bool all = true;
        for (const std::string& f : pFragments)
            all = all && line.find(f) != std::string::npos;
        if (all) return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "no error line contains all of:";
    for (const std::string& f : pFragments)
        failure << " [" << f << "]";
    failure << "\nerror lines:";
    for (const std::string& line : lines)
        failure << "\n  " << line;
    return failure;
}

inline ::testing::AssertionResult Near(const glm::vec3& pActual, const glm::vec3& pExpected,
                                       float pEps = 1e-4f) {
    // Each axis is compared on its own, so an offset of 0.00009 on all three passes although the
    // distance is about 0.00016. A NaN fails, since its comparison is false.
    if (glm::all(glm::lessThanEqual(glm::abs(pActual - pExpected), glm::vec3(pEps))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << pActual.x << ", " << pActual.y << ", " << pActual.z << ") is not (" << pExpected.x
           << ", " << pExpected.y << ", " << pExpected.z << ")";
}

/// Same rotation (q and -q are the same turn).
inline ::testing::AssertionResult Near(const glm::quat& pActual, const glm::quat& pExpected,
                                       float pEps = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // default 1e-4 accepts turns up to about 1.6 degrees apart. Inputs must be normalized: two
    // equal quaternions of length 2 give 4 and fail.
    if (std::abs(std::abs(glm::dot(pActual, pExpected)) - 1.f) <= pEps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "quaternion (" << pActual.x << ", " << pActual.y << ", " << pActual.z << ", " << pActual.w
           << ") is not (" << pExpected.x << ", " << pExpected.y << ", " << pExpected.z << ", " << pExpected.w
           << ")";
}

} // namespace rk::test
