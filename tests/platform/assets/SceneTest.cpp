/*
 * Drives scene loading one frame at a time and checks when the swap happens, what survives it and
 * what a failed load leaves behind. A LoadScene call takes effect at the end of the next stepped
 * frame, so each test requests a load, steps mEngine once and then looks at the active scene. The
 * order of lifecycle calls is read from the shared Events() log, which Probe components append to,
 * so a test clears the log just before the step it wants to examine.
 */
#include "AssetsFixture.h"

namespace rk::test {
namespace {

class SceneTest : public AssetsTest {};

TEST_F(SceneTest, BuildListComesFromContent) {
    EXPECT_EQ(SceneManager::BuildScenes(), (Strings{"Main", "Other"}));
    EXPECT_EQ(SceneManager::BuildIndexOf("Other"), 1);
    EXPECT_EQ(SceneManager::BuildIndexOf("Nowhere"), -1);
}

TEST_F(SceneTest, LoadSceneSwapsAtEndOfFrameThenAwakesAllBeforeAnyStart) {
    GameObject* doomed = GameObject::Create("doomed");
    doomed->AddComponent<Probe>();
    GameObject* keeper = GameObject::Create("keeper");
    Object::DontDestroyOnLoad(keeper);
    // A Ref reads as empty once its object is destroyed, so it can still be tested after the swap,
    // when the raw pointer would dangle.
    Ref<GameObject> doomedRef = doomed;
    mEngine->StepFrame();
    // The step above already ran doomed's Awake and Start; with those entries gone, the next frame
    // can only add its Update and its OnDestroy.
    Events().clear();

    SceneManager::LoadScene("Main");
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled") << "nothing changes before the frame ends";
    EXPECT_TRUE(doomedRef);
    mEngine->StepFrame();
    EXPECT_EQ(Events(),
              (Strings{"Update:doomed", "OnDestroy:doomed", "Awake:hub peer=Post", "Awake:post peer=Hub"}))
        << "the old scene still updates that frame; the new one awakes at its end, references resolved";
    Scene* scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene->name(), "Main");
    EXPECT_EQ(scene->buildIndex(), 0);
    // keeper is absent from these names although Find still returns it below.
    EXPECT_EQ(RootNames(), (Strings{"Hub", "Side", "Guard"}));
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(GameObject::Find("keeper"), keeper) << "marked objects survive";

    GameObject* guard = GameObject::Find("Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(Near(guard->transform()->position(), {0, 0, 4}));
    EXPECT_EQ(guard->GetComponent<Unit>()->Goal.Get(), GameObject::Find("Hub"))
        << "a nested template at the root reaches another root";
    EXPECT_EQ(guard->GetComponent<Unit>()->Head.Get(), guard->transform()->Find("Body/Head"));

    // Hub and Post awoke at the end of the previous frame, so their Start calls fall into this
    // one, both ahead of the first Update.
    Events().clear();
    mEngine->StepFrame();
    EXPECT_EQ(Events(), (Strings{"Start:hub", "Start:post", "Update:hub", "Update:post"}));
}

TEST_F(SceneTest, LoadByBuildIndexAndAgain) {
    SceneManager::LoadScene(1);
    mEngine->StepFrame();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Other");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_EQ(RootNames(), (Strings{"Elsewhere"}));

    // A scene loaded a second time is a fresh copy.
    GameObject* first = GameObject::Find("Elsewhere");
    // A new object may be given the old one's address, so comparing raw pointers could not prove
    // that the first copy is gone; the Ref can.
    Ref<GameObject> firstRef = first;
    Events().clear();
    SceneManager::LoadScene("Other");
    mEngine->StepFrame();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(RootNames(), (Strings{"Elsewhere"}));
    EXPECT_EQ(EventsStarting("Awake:"), (Strings{"Awake:elsewhere peer=none"}));
}

TEST_F(SceneTest, BrokenSceneKeepsTheCurrentOne) {
    struct Case {
        const char* Scene;
        // Fragments the logged error must contain, leading from the scene down to the object,
        // component and field at fault.
        Strings Line;
    };
    const Case cases[] = {
        {"BrokenJson", {"Scenes/BrokenJson", "malformed JSON", "line 3"}},
        {"BrokenShape", {"Scenes/BrokenShape", "{\"objects\": [...]}"}},
        {"BrokenField", {"Scenes/BrokenField", "object 'Bad'", "component 'Unit'", "field 'Hpp'"}},
        {"BrokenName", {"Scenes/BrokenName", "field 'name'"}},
        {"BrokenPrefab", {"Scenes/BrokenPrefab", "object 'X'", "field 'prefab'", "'Bad/UnknownType'"}},
        {"BrokenRef",
         {"Scenes/BrokenRef", "object 'Hub'", "component 'Probe'", "field 'Peer'", "'../Nobody/Child'"}},
        {"NoSuchScene", {"NoSuchScene", "not in the content"}},
    };
    SceneManager::LoadScene("Main");
    mEngine->StepFrame();
    // Keeping the pointers lets each case show that Main still holds the same objects, not a
    // reloaded set with equal names.
    const std::vector<GameObject*> roots = SceneManager::GetActiveScene()->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Scene);
        Events().clear();
        LogCapture log;
        SceneManager::LoadScene(c.Scene);
        mEngine->StepFrame();
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
        EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects(), roots);
        EXPECT_TRUE(EventsStarting("Awake:").empty()) << "no object of the broken scene awoke";
        EXPECT_TRUE(EventsStarting("OnDestroy:").empty()) << "no object of the current scene went";
        EXPECT_TRUE(HasErrorWith(log, c.Line));
        EXPECT_TRUE(HasErrorWith(log, {c.Scene, "the current scene stays"}));
    }
    // The scene still runs and can still be left.
    Events().clear();
    // No Start appears here because Main's Probes started during the first frame stepped in the
    // loop.
    mEngine->StepFrame();
    EXPECT_EQ(Events(), (Strings{"Update:hub", "Update:post"}));
    SceneManager::LoadScene("Other");
    mEngine->StepFrame();
    EXPECT_EQ(RootNames(), (Strings{"Elsewhere"}));
}

} // namespace
} // namespace rk::test
