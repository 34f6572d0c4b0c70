/*
 * Pins down when objects, components and whole scenes go away, and which lifecycle callbacks run
 * on the way and in what order. Recorders write "Callback:Label" lines into the shared event list,
 * while Ref handles show whether an object still exists without touching freed memory. The first
 * part covers deferred, delayed and immediate destruction. The parameterised middle part destroys
 * things from inside a callback while the engine is walking its lists, and the last part replaces
 * scenes through a builder function installed by the fixture. Deferred work needs a StepFrame
 * before its effect can be checked.
 */
#include "EngineFixture.h"

#include "platform/core/Scene.h"

#include <algorithm>

namespace rk::test {
namespace {

using Strings = std::vector<std::string>;

class DestroyTest : public EngineFixture {};

TEST_F(DestroyTest, DestroyActsAtTheEndOfTheFrame) {
    GameObject* killer = Make("Killer");
    GameObject* victim = Make("Victim");
    Ref<GameObject> victimRef = victim;
    bool aliveInLateUpdate = false;
    AddRecorder(killer, "", [&](Recorder& r) {
        r.DelUpdate = [&](Recorder&) {
            // Frame 1 is left alone so that both objects have started; the request is made in
            // frame 2.
            if (Time::frameCount() != 2) return;
            Object::Destroy(victimRef.Get());
        };
    });
    Ref<Recorder> victimRecorder = AddRecorder(victim);
    victimRecorder->DelLateUpdate = [&](Recorder&) {
        if (Time::frameCount() == 2) aliveInLateUpdate = victimRef && victimRef->IsDestroyRequested();
    };
    mEngine->StepFrame();
    ClearEvents();
    mEngine->StepFrame();
    EXPECT_TRUE(aliveInLateUpdate) << "the object stays usable for the rest of the frame";
    // Killer updates first, so the request comes before Victim's own Update. Victim still gets
    // Update and LateUpdate in that frame, and its OnDisable and OnDestroy follow after every
    // LateUpdate.
    EXPECT_EQ(EventsOf({"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              (Strings{"Update:Killer", "Update:Victim", "LateUpdate:Killer", "LateUpdate:Victim",
                       "OnDisable:Victim", "OnDestroy:Victim"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(victimRecorder);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    EXPECT_EQ(mEngine->ActiveScene()->rootCount(), 1);

    ClearEvents();
    mEngine->StepFrame();
    EXPECT_EQ(EventsOf({"Update"}), (Strings{"Update:Killer"}));
    // The hook holds references to locals of this test, while Killer lives on in the fixture's
    // engine, so it is cleared before the locals go.
    killer->GetComponent<Recorder>()->DelUpdate = nullptr;
}

TEST_F(DestroyTest, ChildrenGoWithTheParentDisabledBeforeDestroyed) {
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    GameObject* grandchild = Make("Grandchild", child);
    GameObject* sibling = Make("Sibling");
    for (GameObject* go : {root, child, grandchild, sibling})
        AddRecorder(go);
    // Root, child and grandchild in that order; the checks below use the indexes 0, 1 and 2.
    Ref<GameObject> refs[] = {root, child, grandchild};
    Ref<Transform> childTransform = child->transform();
    mEngine->StepFrame();

    ClearEvents();
    Object::Destroy(child);
    EXPECT_TRUE(child->IsDestroyRequested());
    mEngine->StepFrame();
    // The whole subtree is disabled first, parent before child, and only then destroyed in the
    // same order. No OnDestroy runs while a relative is still enabled.
    EXPECT_EQ(EventsOf({"OnDisable", "OnDestroy"}), (Strings{"OnDisable:Child", "OnDisable:Grandchild",
                                                             "OnDestroy:Child", "OnDestroy:Grandchild"}));
    EXPECT_TRUE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_FALSE(refs[2]);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(root->transform()->childCount(), 0);

    ClearEvents();
    Object::Destroy(root);
    Object::Destroy(root); // a second request changes nothing
    mEngine->StepFrame();
    EXPECT_EQ(EventsOf({"OnDisable", "OnDestroy"}), (Strings{"OnDisable:Root", "OnDestroy:Root"}));
    EXPECT_FALSE(refs[0]);
    // Sibling is the only root left, so destroying the other tree did not touch it.
    EXPECT_EQ(mEngine->ActiveScene()->GetRootGameObjects(), std::vector<GameObject*>{sibling});
}

TEST_F(DestroyTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = Make("Obj");
    Ref<Recorder> a = AddRecorder(go, "a");
    AddRecorder(go, "b");
    mEngine->StepFrame();
    ClearEvents();
    Object::Destroy(a.Get());
    EXPECT_TRUE(a) << "still there until the end of the frame";
    mEngine->StepFrame();
    EXPECT_FALSE(a);
    EXPECT_EQ(EventsOf({"OnDisable", "OnDestroy"}), (Strings{"OnDisable:a", "OnDestroy:a"}));
    EXPECT_EQ(go->GetComponent<Recorder>()->Label(), "b");
    // The Transform and "b" remain.
    EXPECT_EQ(go->components().size(), 2u);
    ClearEvents();
    mEngine->StepFrame();
    EXPECT_EQ(EventsOf({"Update"}), (Strings{"Update:b"}));
}

TEST_F(DestroyTest, DelayedDestroyCountsGameTime) {
    struct Case {
        float TimeScale;
        float Delay;
        int LastFrameAlive; // the object goes at the end of the first frame whose game time reaches the delay
    };
    // The delay is measured in scaled time, at 60 frames a second: 0.5 s at scale 0.5 takes 60
    // frames, and 1 s at scale 2 takes 30. A delay of 0.01 s is shorter than one frame, so the
    // object goes at the end of the first.
    const Case cases[] = {{1.f, 0.5f, 30}, {0.5f, 0.5f, 60}, {1.f, 0.01f, 1}, {2.f, 1.f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "timeScale " << c.TimeScale << " delay " << c.Delay);
        // Game time runs behind real time from here on, so a delay counted on the wrong clock shows.
        Time::SetTimeScale(0.5f);
        mEngine->StepFrames(30);
        Time::SetTimeScale(c.TimeScale);
        Ref<GameObject> go = Make("Doomed");
        Ref<Recorder> component = AddRecorder(Make("Holder"));
        const int64_t start = Time::frameCount();
        Object::Destroy(go.Get(), c.Delay);
        Object::Destroy(component.Get(), c.Delay);
        EXPECT_FALSE(go->IsDestroyRequested()) << "a delayed destroy is not requested yet";
        int goneAfter = -1;
        int componentGoneAfter = -1;
        // Ends as soon as the object is gone. The component is checked in the same pass, so if it
        // outlived the object its count would stay -1 and the check below would fail. The limit of
        // 200 keeps a destroy that does not happen from looping forever.
        for (int frame = 1; frame <= 200 && goneAfter < 0; ++frame) {
            mEngine->StepFrame();
            if (!go && goneAfter < 0) goneAfter = frame;
            if (!component && componentGoneAfter < 0) componentGoneAfter = frame;
        }
        EXPECT_EQ(goneAfter, c.LastFrameAlive);
        EXPECT_EQ(componentGoneAfter, c.LastFrameAlive);
        EXPECT_GE(Time::frameCount() - start, 1);
    }
}

TEST_F(DestroyTest, DestroyImmediateRunsCallbacksBeforeReturning) {
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    AddRecorder(root);
    Ref<Recorder> childRecorder = AddRecorder(child);
    Ref<Recorder> extra = AddRecorder(root, "extra");
    mEngine->StepFrame();

    ClearEvents();
    Object::DestroyImmediate(extra.Get());
    // No frame is stepped between the call and this check, so both callbacks must have run inside
    // DestroyImmediate.
    EXPECT_EQ(Events(), (Strings{"OnDisable:extra", "OnDestroy:extra"}));
    EXPECT_FALSE(extra);

    ClearEvents();
    Ref<GameObject> rootRef = root;
    Object::DestroyImmediate(root);
    // The same order as a deferred destroy: the whole tree is disabled before the first OnDestroy.
    // "extra" is missing because it was destroyed above.
    EXPECT_EQ(Events(), (Strings{"OnDisable:Root", "OnDisable:Child", "OnDestroy:Root", "OnDestroy:Child"}));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(mEngine->ActiveScene()->rootCount(), 0);
    mEngine->StepFrame(); // nothing dangles in the update lists
    EXPECT_TRUE(EventsOf({"Update"}).empty());
}

TEST_F(DestroyTest, TransformCannotBeDestroyedAlone) {
    GameObject* go = Make("Obj");
    LogCapture log;
    Object::Destroy(go->transform());
    Object::DestroyImmediate(go->transform());
    mEngine->StepFrame();
    // The deferred and the immediate call are each refused with a log line, and the object keeps
    // its Transform.
    EXPECT_EQ(log.Count("Transform of 'Obj' cannot be destroyed"), 2);
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(GameObject::Find("Obj"), go);
}

TEST_F(DestroyTest, OnDestroyOnlyForComponentsThatAwoke) {
    GameObject* root = Make("Root");
    GameObject* sleeper = Make("Sleeper", root, false);
    AddRecorder(root);
    AddRecorder(sleeper);
    GameObject* loner = Make("Loner", nullptr, false);
    AddRecorder(loner);
    ClearEvents();
    Object::Destroy(root);
    Object::Destroy(loner);
    mEngine->StepFrame();
    // Sleeper and Loner were created inactive, so their Recorders did not awake and get no
    // callback at all, although one goes with its parent and the other on its own.
    EXPECT_EQ(EventsOf({"Awake", "OnEnable", "OnDisable", "OnDestroy"}),
              (Strings{"OnDisable:Root", "OnDestroy:Root"}));

    // One that awoke and was deactivated later still gets OnDestroy, without a second OnDisable.
    GameObject* napper = Make("Napper");
    AddRecorder(napper);
    napper->SetActive(false);
    // Napper received its OnDisable from SetActive(false). Clearing the list here leaves only what
    // the destruction itself adds.
    ClearEvents();
    Object::DestroyImmediate(napper);
    EXPECT_EQ(Events(), (Strings{"OnDestroy:Napper"}));
}

TEST_F(DestroyTest, RefReadsEmptyAfterDestructionEvenWhenTheSlotIsReused) {
    GameObject* go = Make("First");
    Ref<GameObject> ref = go;
    const ObjectHandle handle = go->Handle();
    // The handle and the id are copied now because go must not be read after the destruction.
    const int id = go->GetInstanceID();
    EXPECT_EQ(Object::Resolve(handle), go);
    Object::DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_FALSE(Object::IsAlive(handle));

    GameObject* reuser = nullptr;
    std::vector<GameObject*> made;
    // Keeps creating objects until one is given the old id, with 64 as the limit. An object and
    // its Transform each take an id, so either of them may land on the freed one.
    for (int i = 0; i < 64 && reuser == nullptr; ++i) {
        GameObject* fresh = Make("Fresh");
        made.push_back(fresh);
        if (fresh->GetInstanceID() == id)
            reuser = fresh;
        else if (fresh->transform()->GetInstanceID() == id)
            reuser = fresh;
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot is handed out again";
    EXPECT_FALSE(ref) << "a reused slot does not revive an old reference";
    EXPECT_EQ(ref.Get(), nullptr);
    // The id is in use again, yet the old handle resolves to nothing. A handle therefore
    // identifies one object and not just its slot.
    EXPECT_EQ(Object::Resolve(handle), nullptr);
    // The loop stops at the object it was looking for, so the last one made is the one that reused
    // the id.
    Ref<GameObject> fresh = made.back();
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(ref == fresh);
}

TEST_F(DestroyTest, RefConvertsAndComparesLikeAPointer) {
    GameObject* go = Make("Obj");
    Recorder* r = AddRecorder(go);
    Ref<Recorder> typed = r;
    Ref<Behaviour> base = typed;
    Ref<Recorder> none;
    EXPECT_EQ(base.Get(), r);
    EXPECT_TRUE(typed == r);
    EXPECT_TRUE(r == typed);
    const Recorder* constR = r;
    EXPECT_TRUE(typed == constR);
    EXPECT_TRUE(base == r) << "a derived pointer compares with a base reference";
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    // Clears only this reference; base still refers to the component until the object is
    // destroyed.
    typed = nullptr;
    EXPECT_FALSE(typed);
    Object::DestroyImmediate(go);
    EXPECT_FALSE(base);
    // Converting an empty reference to a plain pointer gives null, not the old address.
    Behaviour* raw = base;
    EXPECT_EQ(raw, nullptr);
}

// --- Destruction from inside a lifecycle pass ------------------------------------------------------

// Object "Host" holds Recorders A, B and C with a child "Kid" holding K. In one callback B destroys
// (immediately) itself, the sibling before it, the sibling after it or the whole object, while a pass
// over the lists that hold it is under way. Whatever it destroys, every other component must get the
// pass's callbacks exactly once, the pairs (Awake, OnDestroy) and (OnEnable, OnDisable) must stay
// matched, and nothing freed may be reached afterwards (the asan preset checks the last part).
enum class PassKind { Activate, Instantiate, LoadScene, Deactivate, Destroy, DestroyImmediate, Unload };
// Earlier and Later are relative to B in the host's component order: A comes before it and C after
// it.
enum class Victim { Self, Earlier, Later, Object };

struct DestroyInPassCase {
    const char* Callback;
    PassKind Pass;
    Victim Target;
};

// The two tables are indexed by enum value, so their order must follow PassKind and Victim; a new
// enumerator needs an entry at the same place. Awake, Activate and Self give
// "Awake_Activate_Self". The parts are joined with underscores because GoogleTest accepts only
// letters, digits and underscores in these names.
std::string CaseName(const ::testing::TestParamInfo<DestroyInPassCase>& pInfo) {
    static const char* const PASSES[] = {"Activate", "Instantiate",      "LoadScene", "Deactivate",
                                         "Destroy",  "DestroyImmediate", "Unload"};
    static const char* const VICTIMS[] = {"Self", "Earlier", "Later", "Object"};
    return std::string(pInfo.param.Callback) + "_" + PASSES[static_cast<int>(pInfo.param.Pass)] + "_" +
           VICTIMS[static_cast<int>(pInfo.param.Target)];
}

// Pairs each callback only with passes that trigger it, then with all four victims. OnDestroy has
// no Deactivate entry, because deactivating destroys nothing and the hook would not fire. That
// makes 12 + 12 + 16 + 12 = 52 cases.
std::vector<DestroyInPassCase> DestroyInPassCases() {
    std::vector<DestroyInPassCase> out;
    const Victim victims[] = {Victim::Self, Victim::Earlier, Victim::Later, Victim::Object};
    auto add = [&](const char* pCallback, std::initializer_list<PassKind> pPasses) {
        for (PassKind pass : pPasses)
            for (Victim v : victims)
                out.push_back({pCallback, pass, v});
    };
    add("Awake", {PassKind::Activate, PassKind::Instantiate, PassKind::LoadScene});
    add("OnEnable", {PassKind::Activate, PassKind::Instantiate, PassKind::LoadScene});
    add("OnDisable", {PassKind::Deactivate, PassKind::Destroy, PassKind::DestroyImmediate, PassKind::Unload});
    add("OnDestroy", {PassKind::Destroy, PassKind::DestroyImmediate, PassKind::Unload});
    return out;
}

class DestroyInPassTest : public EngineFixture, public ::testing::WithParamInterface<DestroyInPassCase> {
protected:
    DestroyInPassTest() {
        SceneManager::SetBuilder(
            [this](const std::string& pName, std::vector<std::unique_ptr<GameObject>>& pRoots) {
                // "Level" yields the host tree and "Empty" succeeds without any root, which gives
                // the unload pass a scene to switch to. Any other name is refused.
                if (pName == "Level") pRoots.push_back(BuildHost());
                return pName == "Level" || pName == "Empty";
            });
    }

    /// The host tree, detached; B carries the destroying hook.
    std::unique_ptr<GameObject> BuildHost() const {
        std::unique_ptr<GameObject> host = GameObject::CreateDetached("Host");
        // The order of these three calls matters: the Earlier and Later victims are A and C only
        // because B is added between them.
        AddRecorder(host.get(), "A");
        AddRecorder(host.get(), "B", [this](Recorder& r) { Hook(r); });
        AddRecorder(host.get(), "C");
        std::unique_ptr<GameObject> kid = GameObject::CreateDetached("Kid");
        AddRecorder(kid.get(), "K");
        host->AdoptDetachedChild(std::move(kid));
        return host;
    }

    // Installs a hook on B for the callback named by the test parameter. When that callback runs,
    // the hook picks its victim from B's own object and destroys it immediately, in the middle of
    // the engine's pass.
    void Hook(Recorder& pRecorder) const {
        const DestroyInPassCase c = GetParam();
        // The target is copied into the lambda and the fired flag lives inside it, so it needs
        // mutable and every host tree built gets its own flag.
        Recorder::Hook destroy = [target = c.Target, fired = false](Recorder& self) mutable {
            if (fired) return;
            // Set before the destruction, so that if destroying the victim calls this hook again,
            // the nested call returns at once.
            fired = true;
            Object* victim = &self;
            if (target == Victim::Object) victim = self.gameObject();
            // B itself stays the victim unless a sibling with the wanted label is found. The host
            // object chosen above is not replaced, since neither condition holds for that target.
            for (Recorder* r : self.gameObject()->GetComponents<Recorder>())
                if ((target == Victim::Earlier && r->Label() == "A") ||
                    (target == Victim::Later && r->Label() == "C"))
                    victim = r;
            Object::DestroyImmediate(victim);
        };
        // The conditional expression below yields one of the four hook members itself, not a copy,
        // and the assignment fills it. A callback name other than the first three ends up in
        // DelOnDestroy.
        const std::string_view callback = c.Callback;
        (callback == "Awake"       ? pRecorder.DelAwake
         : callback == "OnEnable"  ? pRecorder.DelOnEnable
         : callback == "OnDisable" ? pRecorder.DelOnDisable
                                   : pRecorder.DelOnDestroy) = std::move(destroy);
    }

    // Compares the whole entry, so Count("Awake", "B") matches "Awake:B" and nothing longer.
    static int Count(const std::string& pCallback, const std::string& pLabel) {
        return static_cast<int>(std::count(Events().begin(), Events().end(), pCallback + ":" + pLabel));
    }

    /// The labels the destruction takes away.
    std::vector<std::string> Victims() const {
        switch (GetParam().Target) {
        case Victim::Self:
            return {"B"};
        case Victim::Earlier:
            return {"A"};
        case Victim::Later:
            return {"C"};
        case Victim::Object:
            // K is included because the child object goes with its parent.
            return {"A", "B", "C", "K"};
        }
        return {};
    }
};

// Runs in three stages: set up the host and perform the pass, check the components B did not
// destroy, then clean up and check that the callback pairs match for all four. In activation
// passes the hook fires while the host wakes up; in the others the host first wakes normally and
// lives for one frame.
TEST_P(DestroyInPassTest, EveryOtherComponentGetsItsCallbacksOnceAndPairsStayMatched) {
    const DestroyInPassCase c = GetParam();
    const PassKind pass = c.Pass;
    const bool activation =
        pass == PassKind::Activate || pass == PassKind::Instantiate || pass == PassKind::LoadScene;
    Ref<GameObject> host;
    if (pass == PassKind::LoadScene || pass == PassKind::Unload) {
        // For LoadScene this load is itself the pass under test. For Unload it only prepares the
        // host, whose hook waits for the later load of "Empty".
        ASSERT_TRUE(mEngine->LoadSceneImmediate("Level"));
        host = GameObject::Find("Host");
    } else {
        std::unique_ptr<GameObject> tree = BuildHost();
        // An inactive tree can be attached without waking anything, which leaves SetActive(true)
        // below as the pass. For Instantiate, attaching the active tree is the pass.
        if (pass == PassKind::Activate) tree->SetActive(false);
        // May come back null: when the hook destroys the whole object while waking, there is no
        // host to return. The code below tests the reference before using it.
        host = GameObject::AttachDetached(std::move(tree), nullptr);
        if (pass == PassKind::Activate) {
            EXPECT_TRUE(Events().empty()) << "nothing wakes while the host is inactive";
            host->SetActive(true);
        }
    }
    if (!activation) {
        ASSERT_TRUE(host);
        mEngine->StepFrame();
        switch (pass) {
        case PassKind::Deactivate:
            host->SetActive(false);
            break;
        case PassKind::Destroy:
            Object::Destroy(host.Get());
            // Destroy only files a request, so the pass happens at the end of this frame.
            mEngine->StepFrame();
            break;
        case PassKind::DestroyImmediate:
            Object::DestroyImmediate(host.Get());
            break;
        default:
            ASSERT_TRUE(mEngine->LoadSceneImmediate("Empty"));
            break;
        }
    }

    const std::vector<std::string> victims = Victims();
    for (const char* label : {"A", "B", "C", "K"}) {
        SCOPED_TRACE(label);
        // Victims are left out here because how many callbacks they got depends on when they were
        // destroyed. The last loop checks them through their pairs.
        if (std::find(victims.begin(), victims.end(), label) != victims.end()) continue;
        if (activation) {
            EXPECT_EQ(Count("Awake", label), 1);
            EXPECT_EQ(Count("OnEnable", label), 1);
        } else {
            EXPECT_EQ(Count("OnDisable", label), 1);
            // Deactivating ends in OnDisable only; the OnDestroy follows when the host is
            // destroyed further down.
            EXPECT_EQ(Count("OnDestroy", label), pass == PassKind::Deactivate ? 0 : 1);
        }
    }
    // The survivors go on: Start and Update over the lists the destruction changed.
    mEngine->StepFrames(2);
    // No frame has been stepped yet in activation passes, so two frames mean one Start and two
    // Updates for each survivor. With the whole object destroyed there are no survivors to check.
    if (activation && c.Target != Victim::Object) {
        for (const char* label : {"A", "B", "C", "K"}) {
            if (std::find(victims.begin(), victims.end(), label) != victims.end()) continue;
            EXPECT_EQ(Count("Start", label), 1) << label;
            EXPECT_EQ(Count("Update", label), 2) << label;
        }
    }
    // Cleans up the hosts that are left, such as a deactivated one, so every component has reached
    // its end before the pairs are compared.
    if (host) Object::DestroyImmediate(host.Get());
    mEngine->StepFrames(2);
    for (const char* label : {"A", "B", "C", "K"}) {
        SCOPED_TRACE(label);
        // Zero is allowed. A component destroyed before its turn to awake has no Awake, and then
        // it must have no OnDestroy either: 0 and 0 still match.
        EXPECT_LE(Count("Awake", label), 1);
        EXPECT_EQ(Count("OnDestroy", label), Count("Awake", label))
            << "every awoken component is destroyed once";
        EXPECT_LE(Count("OnEnable", label), 1);
        EXPECT_EQ(Count("OnDisable", label), Count("OnEnable", label));
    }
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, DestroyInPassTest, ::testing::ValuesIn(DestroyInPassCases()), CaseName);

TEST_F(DestroyTest, WhatDestroysItselfWhileWakingIsReturnedAsNull) {
    GameObject* go = Make("Go");
    // The setup function runs before the component awakes, so the DelAwake set here already takes
    // part in the first Awake, inside AddComponent.
    Recorder* quitter = AddRecorder(go, "quitter", [](Recorder& r) {
        r.DelAwake = [](Recorder& self) { Object::DestroyImmediate(&self); };
    });
    EXPECT_EQ(quitter, nullptr) << "AddComponent must not hand back a freed component";
    std::unique_ptr<GameObject> tree = GameObject::CreateDetached("Spawned");
    AddRecorder(tree.get(), "", [](Recorder& r) {
        r.DelOnEnable = [](Recorder& self) { Object::DestroyImmediate(self.gameObject()); };
    });
    // The object destroys itself in OnEnable while it is being attached, so the call must return
    // null and not the freed object.
    EXPECT_EQ(GameObject::AttachDetached(std::move(tree), nullptr), nullptr);
    EXPECT_EQ(GameObject::Find("Spawned"), nullptr);
}

// --- Scene loads ----------------------------------------------------------------------------------

class SceneLoadTest : public EngineFixture {
protected:
    SceneLoadTest() {
        // "Level": roots A and B, B with a child B1, each with a Recorder. "Broken" fails.
        SceneManager::SetBuilder(
            [this](const std::string& pName, std::vector<std::unique_ptr<GameObject>>& pRoots) {
                // Counts every call, including those that fail, so tests can tell a refused load
                // from one that reached the builder.
                ++mBuilds;
                if (pName == "Broken") {
                    // Leaves a root behind before failing, so a test can check that a half-built
                    // scene is thrown away.
                    pRoots.push_back(GameObject::CreateDetached("HalfBuilt"));
                    Log::Error("scene 'Broken': no such content");
                    return false;
                }
                if (pName != "Level") return false;
                for (const char* name : {"A", "B"}) {
                    std::unique_ptr<GameObject> root = GameObject::CreateDetached(name);
                    AddRecorder(root.get());
                    pRoots.push_back(std::move(root));
                }
                std::unique_ptr<GameObject> child = GameObject::CreateDetached("B1");
                AddRecorder(child.get());
                // Index 1 is B, because the loop above pushed A first. This relies on pRoots being
                // empty when the builder is called.
                pRoots[1]->AdoptDetachedChild(std::move(child));
                if (mDecorate) mDecorate(pRoots);
                return true;
            });
        // The position in this list is the build index: "Boot" is 0 and "Level" is 1.
        SceneManager::SetBuildScenes({"Boot", "Level"});
    }
    int mBuilds = 0;
    // Optional. Runs after the standard tree is complete, so a test can add to the roots before
    // anything awakes.
    std::function<void(std::vector<std::unique_ptr<GameObject>>&)> mDecorate;
};

TEST_F(SceneLoadTest, LoadTakesEffectAtEndOfFrameAndKeepsSurvivors) {
    GameObject* keeper = Make("Keeper");
    GameObject* keeperChild = Make("KeeperChild", keeper);
    AddRecorder(keeper);
    AddRecorder(keeperChild);
    GameObject* doomed = Make("Doomed");
    AddRecorder(doomed);
    Ref<GameObject> doomedRef = doomed;
    Object::DontDestroyOnLoad(keeperChild->GetComponent<Recorder>()); // the whole tree survives
    EXPECT_EQ(keeper->scene(), mEngine->PersistentScene());
    EXPECT_EQ(keeperChild->scene(), mEngine->PersistentScene());
    // Lets the first objects run their Start now, so the Start entries recorded later can only
    // come from the new scene.
    mEngine->StepFrame();

    ClearEvents();
    SceneManager::LoadScene("Level");
    // LoadScene only files a request: the old scene is still active, its objects are alive and no
    // callback has run until the frame is stepped.
    EXPECT_TRUE(doomedRef);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
    EXPECT_TRUE(Events().empty());
    mEngine->StepFrame();
    EXPECT_EQ(mBuilds, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Level");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_FALSE(doomedRef);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("B1"), nullptr);
    EXPECT_EQ(EventsOf({"Awake", "OnEnable", "OnDisable", "OnDestroy", "Start"}),
              (Strings{"OnDisable:Doomed", "OnDestroy:Doomed", "Awake:A", "OnEnable:A", "Awake:B",
                       "OnEnable:B", "Awake:B1", "OnEnable:B1"}))
        << "the old scene goes before the new one wakes; no Start runs in the load frame";

    ClearEvents();
    mEngine->StepFrame();
    // All Starts of the new scene come before the first Update. The survivors in the persistent
    // scene started long ago, so they only update, ahead of the new objects.
    EXPECT_EQ(EventsOf({"Start", "Update"}),
              (Strings{"Start:A", "Start:B", "Start:B1", "Update:Keeper", "Update:KeeperChild", "Update:A",
                       "Update:B", "Update:B1"}));
}

TEST_F(SceneLoadTest, LoadByBuildIndexAndBadIndexIsRefused) {
    LogCapture log;
    // The list holds only indexes 0 and 1. The request is logged and dropped before the builder is
    // called, so mBuilds stays 0.
    SceneManager::LoadScene(7);
    mEngine->StepFrame();
    EXPECT_TRUE(log.Contains("build index 7"));
    EXPECT_EQ(mBuilds, 0);
    SceneManager::LoadScene(1);
    mEngine->StepFrame();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Level");
}

TEST_F(SceneLoadTest, EveryAwakeOfTheNewSceneCanSeeTheWholeScene) {
    // A's probe looks for B (a later root) and its own child while awakening.
    bool sawB = false;
    bool sawOwnChild = false;
    mDecorate = [&](std::vector<std::unique_ptr<GameObject>>& pRoots) {
        std::unique_ptr<GameObject> child = GameObject::CreateDetached("A1");
        AddRecorder(child.get());
        pRoots[0]->AdoptDetachedChild(std::move(child));
        AddRecorder(pRoots[0].get(), "probe", [&](Recorder& r) {
            r.DelAwake = [&](Recorder& self) {
                sawB = GameObject::Find("B") != nullptr;
                // Three Recorders: A's own, the probe on the same object and the one on the child
                // A1. Seeing all three means the tree is complete before the first Awake.
                sawOwnChild = self.GetComponentsInChildren<Recorder>().size() == 3;
            };
        });
    };
    // Loads without stepping a frame, so the event list holds what the load itself caused and
    // nothing from a frame.
    mEngine->LoadSceneImmediate("Level");
    EXPECT_TRUE(sawB);
    EXPECT_TRUE(sawOwnChild);
    const Strings& events = Events();
    const auto firstStart = std::find_if(events.begin(), events.end(),
                                         [](const std::string& e) { return e.rfind("Start:", 0) == 0; });
    EXPECT_EQ(firstStart, events.end()) << "Starts wait for the next frame";
    mEngine->StepFrame();
    // Starts follow the tree: an object's own components in the order they were added, then its
    // children, then the next root.
    EXPECT_EQ(EventsOf({"Start"}), (Strings{"Start:A", "Start:probe", "Start:A1", "Start:B", "Start:B1"}));
}

TEST_F(SceneLoadTest, FailingBuilderKeepsTheOldScene) {
    GameObject* stay = Make("Stay");
    AddRecorder(stay);
    mEngine->StepFrame();
    ClearEvents();
    LogCapture log;
    SceneManager::LoadScene("Broken");
    mEngine->StepFrame();
    EXPECT_EQ(mBuilds, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
    // Compares the pointer, so it must be the same object and not one rebuilt under the same name.
    EXPECT_EQ(GameObject::Find("Stay"), stay);
    EXPECT_EQ(GameObject::Find("HalfBuilt"), nullptr);
    EXPECT_TRUE(log.Contains("scene 'Broken' could not be loaded"));
    // The build failed before the old scene was touched, so Stay was neither disabled nor
    // destroyed and nothing new awoke.
    EXPECT_TRUE(EventsOf({"OnDisable", "OnDestroy", "Awake"}).empty());
    EXPECT_FALSE(mEngine->LoadSceneImmediate("Broken"));

    SceneManager::SetBuilder(nullptr);
    // "Level" loaded through the fixture's builder in other tests; with no builder set, even that
    // name fails and the old scene stays.
    EXPECT_FALSE(mEngine->LoadSceneImmediate("Level"));
    EXPECT_TRUE(log.Contains("no scene builder"));
    EXPECT_EQ(GameObject::Find("Stay"), stay);
}

// Spawning debris in OnDestroy is common; during an unload the spawned objects must not be left
// behind half-registered.
TEST_F(SceneLoadTest, ObjectsSpawnedByOnDestroyDuringUnloadLeaveNothingBehind) {
    // Static so that the hooks below can use it without capturing anything.
    static Ref<Recorder> sDebris;
    // A static keeps its value if the test is run again in the same process, so it is emptied
    // first.
    sDebris = nullptr;
    GameObject* bomb = Make("Bomb");
    AddRecorder(bomb, "", [](Recorder& r) {
        r.DelOnDestroy = [](Recorder&) {
            GameObject* debris = GameObject::Create("Debris");
            sDebris = AddRecorder(debris);
            // With a delay of 0 the call would be due almost at once if the debris outlived the
            // unload, and "Fizzle" would show up in the frames stepped below.
            sDebris->Invoke("Fizzle", 0.f, [] { Events().push_back("Fizzle"); });
        };
    });
    mEngine->StepFrame();
    SceneManager::LoadScene("Level");
    mEngine->StepFrame();
    EXPECT_FALSE(sDebris) << "the unloaded scene takes what its OnDestroy callbacks spawned";
    ClearEvents();
    // Three frames give a leftover Invoke or Update entry the chance to run; both counts must stay
    // at 0.
    mEngine->StepFrames(3);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Fizzle"), 0);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Update:Debris"), 0);
}

TEST_F(SceneLoadTest, DontDestroyOnLoadNeedsASceneObject) {
    LogCapture log;
    std::unique_ptr<GameObject> loose = GameObject::CreateDetached("Loose");
    // A detached object is in no scene it could be moved out of. The call is logged and changes
    // nothing, and loose still owns the object.
    Object::DontDestroyOnLoad(loose.get());
    EXPECT_TRUE(log.Contains("not part of a scene"));
    EXPECT_EQ(loose->scene(), nullptr);
}

} // namespace
} // namespace rk::test
