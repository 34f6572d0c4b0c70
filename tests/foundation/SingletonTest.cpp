/*
 * Checks three ways of holding one instance per class. D_MonoSingleton creates a host object on
 * first read and keeps it across scene loads. S_MonoSingleton creates nothing: a copy brought by a
 * scene or added at run time registers itself, and further copies are removed together with their
 * hosts. NormalSingleton makes a plain object on first read. After destroying something or adding
 * a surplus copy, the tests step a frame before they look for the result. Type names are tested
 * too, because the host names are built from them.
 */
#include "foundation/BaseState.h"
#include "foundation/D_MonoSingleton.h"
#include "foundation/EngineTest.h"
#include "foundation/NormalSingleton.h"
#include "foundation/S_MonoSingleton.h"
#include "foundation/TypeName.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <functional>
#include <map>
#include <vector>

// Test managers live at global scope (and one in Zorbel), as the game's own classes do, so that their
// host names are what the game's would be.

class ProbeManager : public D_MonoSingleton<ProbeManager> {
public:
    // Counts per object, not per class, so a replacement starts at 0 and must reach 1 by itself.
    int InitializeCount = 0;

protected:
    void Initialize() override { ++InitializeCount; }
};

class OtherProbeManager : public D_MonoSingleton<OtherProbeManager> {};

class SelfReadingManager : public D_MonoSingleton<SelfReadingManager> {
public:
    SelfReadingManager* SeenInInitialize = nullptr;

protected:
    // Reads the instance while it is still being set up. The slot must be filled before Initialize
    // runs; otherwise this read would create another manager, whose Initialize would read again,
    // and so on.
    void Initialize() override { SeenInInitialize = Instance(); }
};

namespace Zorbel {
// Sits in a namespace to show that the host name keeps the qualifier.
class ProbeFacade : public D_MonoSingleton<ProbeFacade> {};
} // namespace Zorbel

class ProbeUI : public S_MonoSingleton<ProbeUI> {
public:
    // Static because the counted objects are destroyed during the tests. The fixture sets it back
    // to 0 before each one.
    static inline int sInitializeCalls = 0;

protected:
    void Initialize() override { ++sInitializeCalls; }
};

/// Counts its Starts and Updates into counters owned by the test.
class LifeProbe : public rk::Behaviour {
public:
    // Both counters are borrowed and may be null, in which case nothing is counted. They must live
    // as long as the component can still run, since it writes through them.
    int* Starts = nullptr;
    int* Updates = nullptr;

protected:
    void Start() override {
        if (Starts != nullptr) ++*Starts;
    }
    void Update() override {
        if (Updates != nullptr) ++*Updates;
    }
};

class PlainProbe : public NormalSingleton<PlainProbe> {
public:
    PlainProbe() { ++sConstructed; }
    // Tells a newly constructed object from one that was merely returned again.
    static inline int sConstructed = 0;
    int Value = 0;
};

class OtherPlainProbe : public NormalSingleton<OtherPlainProbe> {};

namespace {

using test::EngineTest;

TEST(TypeNameTest, GivesTheFullSourceName) {
    struct Case {
        std::string Actual;
        const char* Expected;
    };
    // The map case compares only the first 8 characters, exactly the length of "std::map"; the
    // rest spells out the comparator and allocator arguments.
    const Case cases[] = {
        {TypeName<ProbeManager>(), "ProbeManager"},
        {TypeName<Zorbel::ProbeFacade>(), "Zorbel::ProbeFacade"},
        {TypeName<BaseState<ProbeManager>>(), "BaseState<ProbeManager>"},
        {DemangleTypeName(typeid(std::map<int, int>*).name()).substr(0, 8), "std::map"},
        // Text that is no mangled name comes back unchanged.
        {DemangleTypeName("@not mangled@"), "@not mangled@"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual, c.Expected);
}

// ---------------------------------------------------------------------------------------------
// D_MonoSingleton

class DMonoSingletonTest : public EngineTest {
protected:
    static void SceneBuilderForEmptyGame() {
        // Returning false tells the scene manager that the name is unknown. For "Game" the builder
        // hands over ownership of one root that has nothing to do with the managers.
        rk::SceneManager::SetBuilder(
            [](const std::string& pName, std::vector<std::unique_ptr<rk::GameObject>>& pRoots) {
                if (pName != "Game") return false;
                pRoots.push_back(rk::GameObject::CreateDetached("Level"));
                return true;
            });
    }
};

TEST_F(DMonoSingletonTest, FirstReadCreatesOneSurvivingHostAtTheOrigin) {
    SceneBuilderForEmptyGame();
    ProbeManager* first = ProbeManager::Instance();
    ASSERT_NE(first, nullptr);
    rk::GameObject* host = first->gameObject();
    EXPECT_EQ(host->name(), "MonoSingleton:ProbeManager");
    EXPECT_EQ(CountRootsNamed("MonoSingleton:ProbeManager"), 1);
    // Living in the persistent scene is what carries the host through the scene loads further
    // down.
    EXPECT_EQ(host->scene(), Engine().PersistentScene());
    EXPECT_EQ(host->transform()->parent(), nullptr);
    EXPECT_EQ(host->transform()->localPosition(), glm::vec3(0.f));
    EXPECT_EQ(host->transform()->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(host->transform()->localScale(), glm::vec3(1.f));
    EXPECT_EQ(host->components().size(), 2u); // its transform and the manager
    EXPECT_EQ(first->InitializeCount, 1);

    EXPECT_EQ(ProbeManager::Instance(), first);
    Engine().StepFrames(3);
    // The first load replaces the starting scene and the later one replaces "Game" itself; the
    // manager has to outlast both.
    ASSERT_TRUE(Engine().LoadSceneImmediate("Game"));
    Engine().StepFrame();
    ASSERT_TRUE(Engine().LoadSceneImmediate("Game"));
    EXPECT_EQ(ProbeManager::Instance(), first);
    EXPECT_EQ(CountRootsNamed("MonoSingleton:ProbeManager"), 1);
    // Neither repeated reads, frames nor scene loads run Initialize a second time.
    EXPECT_EQ(first->InitializeCount, 1);
}

TEST_F(DMonoSingletonTest, HostIsNamedAfterTheFullTypeName) {
    struct Case {
        const char* Expected;
        // Each reader returns its manager as a plain Behaviour, so one loop can handle singleton
        // classes that share no other type.
        std::function<rk::Behaviour*()> Read;
    };
    const Case cases[] = {
        {"MonoSingleton:ProbeManager", [] { return ProbeManager::Instance(); }},
        {"MonoSingleton:OtherProbeManager", [] { return OtherProbeManager::Instance(); }},
        {"MonoSingleton:Zorbel::ProbeFacade", [] { return Zorbel::ProbeFacade::Instance(); }},
    };
    std::vector<rk::GameObject*> hosts;
    for (const Case& c : cases) {
        rk::Behaviour* instance = c.Read();
        ASSERT_NE(instance, nullptr) << c.Expected;
        EXPECT_EQ(instance->gameObject()->name(), c.Expected);
        hosts.push_back(instance->gameObject());
    }
    // Each class has its own slot, so each has its own host.
    EXPECT_NE(hosts[0], hosts[1]);
    EXPECT_NE(hosts[1], hosts[2]);
    // Reading the class again after another was created still finds the first host, so a later
    // class does not push an earlier one out.
    EXPECT_EQ(OtherProbeManager::Instance()->gameObject(), hosts[1]);
}

TEST_F(DMonoSingletonTest, DestroyedInstanceIsReplacedOnNextRead) {
    struct Case {
        const char* Name;
        bool DestroyWholeHost;
    };
    for (const Case c : {Case{"host destroyed", true}, Case{"component destroyed", false}}) {
        SCOPED_TRACE(c.Name);
        ProbeManager* first = ProbeManager::Instance();
        // A Ref turns false once its object is destroyed. The raw pointer does not, so it must not
        // be used after the frame below.
        rk::Ref<ProbeManager> old = first;
        // Both rounds share one engine, so the count is taken anew in each. Destroying the host
        // keeps it at 1; destroying only the component takes it from 1 to 2, as the emptied host
        // stays beside the new one.
        const int hostsBefore = CountRootsNamed("MonoSingleton:ProbeManager");
        if (c.DestroyWholeHost)
            rk::Object::Destroy(first->gameObject());
        else
            rk::Object::Destroy(first);
        Engine().StepFrame();
        EXPECT_FALSE(old);

        ProbeManager* second = ProbeManager::Instance();
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(rk::Ref<ProbeManager>(second));
        // The replacement is a new object that went through its own Initialize.
        EXPECT_EQ(second->InitializeCount, 1);
        EXPECT_EQ(second->gameObject()->name(), "MonoSingleton:ProbeManager");
        // A destroyed host is gone; a host whose component alone was destroyed stays behind, empty.
        EXPECT_EQ(CountRootsNamed("MonoSingleton:ProbeManager"), hostsBefore + (c.DestroyWholeHost ? 0 : 1));
        EXPECT_EQ(ProbeManager::Instance(), second);
    }
}

TEST_F(DMonoSingletonTest, InitializeThatReadsInstanceGetsItselfWithoutSecondHost) {
    SelfReadingManager* manager = SelfReadingManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->SeenInInitialize, manager);
    EXPECT_EQ(CountRootsNamed("MonoSingleton:SelfReadingManager"), 1);
}

TEST_F(DMonoSingletonTest, WithoutEngineNothingIsCreatedAndAnErrorIsLogged) {
    // Ends the fixture's engine early, so there is no scene that could take a host. The read must
    // then answer null and log an error.
    mEngine.reset();
    rk::LogCapture log;
    EXPECT_EQ(ProbeManager::Instance(), nullptr);
    EXPECT_FALSE(log.Texts(rk::LogLevel::Error).empty());
}

// ---------------------------------------------------------------------------------------------
// S_MonoSingleton

class SMonoSingletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter is static and would carry over from the test before.
        ProbeUI::sInitializeCalls = 0;
        // "Game" holds two manager copies; the second shares its host with a neighbour component.
        rk::SceneManager::SetBuilder(
            [this](const std::string& pName, std::vector<std::unique_ptr<rk::GameObject>>& pRoots) {
                if (pName == "Empty") {
                    // A root without a ProbeUI: loading "Empty" succeeds but brings nothing that
                    // could register.
                    pRoots.push_back(rk::GameObject::CreateDetached("Nothing"));
                    return true;
                }
                if (pName != "Game") return false;
                auto first = rk::GameObject::CreateDetached("UI A");
                first->AddComponent<ProbeUI>();
                auto copy = rk::GameObject::CreateDetached("UI B");
                copy->AddComponent<ProbeUI>();
                auto* neighbour = copy->AddComponent<LifeProbe>();
                // The counters belong to the fixture, so they can still be read after the
                // component and its host are gone.
                neighbour->Starts = &mCopyNeighbourStarts;
                neighbour->Updates = &mCopyNeighbourUpdates;
                // The order of the roots matters: "UI A" goes in first and is the copy the tests
                // expect to be registered.
                pRoots.push_back(std::move(first));
                pRoots.push_back(std::move(copy));
                return true;
            });
    }

    // Looks only at the roots of the active scene and takes the first with the name. Answers null
    // when there is none.
    static ProbeUI* ManagerOn(const char* pRootName) {
        for (rk::GameObject* root : rk::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (root->name() == pRootName) return root->GetComponent<ProbeUI>();
        return nullptr;
    }

    int mCopyNeighbourStarts = 0;
    int mCopyNeighbourUpdates = 0;
};

TEST_F(SMonoSingletonTest, FirstCopyRegistersAndSecondRemovesItsWholeHost) {
    // Reading before a scene has brought a copy gives null and creates nothing, unlike
    // D_MonoSingleton.
    EXPECT_EQ(ProbeUI::Instance(), nullptr);
    ASSERT_TRUE(Engine().LoadSceneImmediate("Game"));
    ProbeUI* first = ManagerOn("UI A");
    rk::Ref<ProbeUI> copy = ManagerOn("UI B");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(copy);
    // The surplus copy still exists right after the load, so its host must be noted now; once the
    // copy is destroyed there is no way to reach it.
    rk::Ref<rk::GameObject> copyHost = copy->gameObject();
    EXPECT_EQ(ProbeUI::Instance(), first);

    Engine().StepFrames(2);
    EXPECT_FALSE(copyHost);
    EXPECT_FALSE(copy);
    EXPECT_EQ(CountRootsNamed("UI B"), 0);
    EXPECT_EQ(ProbeUI::Instance(), first);
    // Two copies were loaded but the count is 1: the surplus one was turned away without being
    // initialized.
    EXPECT_EQ(ProbeUI::sInitializeCalls, 1);
    // Nothing on the removed host got to run in the meantime.
    EXPECT_EQ(mCopyNeighbourStarts, 0);
    EXPECT_EQ(mCopyNeighbourUpdates, 0);
}

TEST_F(SMonoSingletonTest, CopyAddedAtRunTimeIsRemovedAndLeavesTheRegisteredOne) {
    ASSERT_TRUE(Engine().LoadSceneImmediate("Game"));
    ProbeUI* first = ProbeUI::Instance();
    ASSERT_NE(first, nullptr);
    rk::GameObject* late = rk::GameObject::Create("Late UI");
    rk::Ref<rk::GameObject> lateRef = late;
    late->AddComponent<ProbeUI>();
    // The late copy does not take the slot even for the time before its removal.
    EXPECT_EQ(ProbeUI::Instance(), first);
    Engine().StepFrame();
    EXPECT_FALSE(lateRef);
    EXPECT_EQ(ProbeUI::Instance(), first);
}

TEST_F(SMonoSingletonTest, UnloadEmptiesTheSlotUntilTheNextSceneRegisters) {
    ASSERT_TRUE(Engine().LoadSceneImmediate("Game"));
    rk::Ref<ProbeUI> old = ProbeUI::Instance();
    ASSERT_TRUE(old);

    ASSERT_TRUE(Engine().LoadSceneImmediate("Empty"));
    // The old manager is gone as soon as the immediate load returns, with no frame in between.
    EXPECT_FALSE(old);
    EXPECT_EQ(ProbeUI::Instance(), nullptr);
    Engine().StepFrame();
    EXPECT_EQ(ProbeUI::Instance(), nullptr);

    // This load is only requested here and carried out in the frame that follows, so the new
    // instance is read after the step.
    rk::SceneManager::LoadScene("Game");
    Engine().StepFrame();
    ProbeUI* fresh = ProbeUI::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh, ManagerOn("UI A"));
    // One call for each registered manager, over two loads of "Game"; the surplus copies add
    // nothing.
    EXPECT_EQ(ProbeUI::sInitializeCalls, 2);
}

TEST_F(SMonoSingletonTest, DestroyingTheRegisteredOneLetsTheNextCopyRegister) {
    ASSERT_TRUE(Engine().LoadSceneImmediate("Game"));
    // This frame removes "UI B". After it, the registered manager is the last one left, so
    // destroying it leaves the slot empty.
    Engine().StepFrame();
    rk::Object::Destroy(ProbeUI::Instance()->gameObject());
    Engine().StepFrame();
    EXPECT_EQ(ProbeUI::Instance(), nullptr);

    rk::GameObject* next = rk::GameObject::Create("Next UI");
    ProbeUI* registered = next->AddComponent<ProbeUI>();
    // Registration happens within AddComponent, so the new manager answers before a frame has run.
    EXPECT_EQ(ProbeUI::Instance(), registered);
    Engine().StepFrame();
    // The frame does not mistake the newcomer for a surplus copy, as the slot was empty when it
    // arrived.
    EXPECT_EQ(ProbeUI::Instance(), registered);
    EXPECT_EQ(ProbeUI::sInitializeCalls, 2);
}

// ---------------------------------------------------------------------------------------------
// NormalSingleton

TEST(NormalSingletonTest, CreatesOnFirstReadAndKeepsOnePerClass) {
    const int before = PlainProbe::sConstructed;
    PlainProbe* first = PlainProbe::Instance();
    ASSERT_NE(first, nullptr);
    // The instance may already exist from earlier in the process, for instance when tests are
    // repeated, so the first read here constructs either none or one.
    EXPECT_LE(PlainProbe::sConstructed - before, 1);
    const int constructed = PlainProbe::sConstructed;
    first->Value = 42;

    EXPECT_EQ(PlainProbe::Instance(), first);
    // The value written through the first pointer is read back through a new call, so both reach
    // the same object.
    EXPECT_EQ(PlainProbe::Instance()->Value, 42);
    EXPECT_EQ(PlainProbe::sConstructed, constructed);
    // The two classes are unrelated and their pointers cannot be compared directly, hence the
    // casts. Different addresses show a slot for each class.
    EXPECT_NE(static_cast<void*>(OtherPlainProbe::Instance()), static_cast<void*>(first));
    EXPECT_EQ(OtherPlainProbe::Instance(), OtherPlainProbe::Instance());
}

} // namespace
