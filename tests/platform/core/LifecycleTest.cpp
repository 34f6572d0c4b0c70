/*
 * Pins down which callbacks a component gets, in what order and how often, as objects are
 * activated, enabled, reparented, attached and stepped. Recorders append each callback to the
 * shared event list. A test clears the list, performs one action and compares the result, so the
 * position of each ClearEvents decides what is being checked. The later tests build a fixed tree
 * of labelled components, with one branch switched off, and check searches by type and by name
 * against it.
 */
#include "EngineFixture.h"

#include <algorithm>

namespace rk::test {
namespace {

using Strings = std::vector<std::string>;

class LifecycleTest : public EngineFixture {};

// Awake and OnEnable are checked without stepping the engine, so they must run inside AddComponent
// itself. Start waits for the next frame and comes before that frame's Update.
TEST_F(LifecycleTest, AddComponentAwakesThenEnablesBeforeReturningAndStartsBeforeFirstUpdate) {
    GameObject* go = Make("A");
    Recorder* r = AddRecorder(go);
    EXPECT_EQ(Events(), (Strings{"Awake:A", "OnEnable:A"}));
    EXPECT_TRUE(r->IsAwake());
    EXPECT_TRUE(r->isActiveAndEnabled());

    // The first frame has a physics step, but an unstarted behaviour gets no FixedUpdate.
    ClearEvents();
    mEngine->StepFrame(0.025);
    EXPECT_EQ(Events(), (Strings{"Start:A", "Update:A", "LateUpdate:A"}));

    ClearEvents();
    // Now that the behaviour has started, this 0.02 s step gives it exactly one FixedUpdate, ahead
    // of Update.
    mEngine->StepFrame(0.02);
    EXPECT_EQ(Events(), (Strings{"FixedUpdate:A", "Update:A", "LateUpdate:A"}));

    ClearEvents();
    mEngine->StepFrames(3);
    EXPECT_TRUE(EventsOf({"Awake", "OnEnable", "Start"}).empty()) << "Awake, OnEnable and Start run once";
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
    GameObject* spawner = Make("Spawner");
    GameObject* target = Make("Late");
    // The outer lambda is the setup hook, which runs before the recorder is attached, and the
    // inner one is the Update hook it installs. The target pointer is captured by value at both
    // levels because the inner hook runs after the outer call has returned.
    AddRecorder(spawner, "", [target](Recorder& r) {
        r.DelUpdate = [target](Recorder& self) {
            (void)self;
            if (Time::frameCount() == 2) AddRecorder(target);
        };
    });
    mEngine->StepFrame();
    ClearEvents();
    mEngine->StepFrame(); // frame 2: the hook adds the recorder during Update
    // The new recorder awakes and is enabled in the middle of Spawner's Update, but gets no Start,
    // Update or LateUpdate in frame 2. In frame 3 its Start comes before every Update, even that
    // of the older Spawner.
    EXPECT_EQ(EventsOf({"Awake", "OnEnable", "Start", "Update", "LateUpdate"}),
              (Strings{"Update:Spawner", "Awake:Late", "OnEnable:Late", "LateUpdate:Spawner"}));
    ClearEvents();
    mEngine->StepFrame();
    EXPECT_EQ(EventsOf({"Start", "Update"}), (Strings{"Start:Late", "Update:Spawner", "Update:Late"}));
}

TEST_F(LifecycleTest, AddComponentOnInactiveObjectDefersAwakeToFirstActivation) {
    GameObject* go = Make("A", nullptr, false);
    Recorder* r = AddRecorder(go);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(r->IsAwake());
    mEngine->StepFrames(3);
    EXPECT_TRUE(Events().empty()) << "an inactive object gets no callbacks";

    go->SetActive(true);
    EXPECT_EQ(Events(), (Strings{"Awake:A", "OnEnable:A"}));
    ClearEvents();
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Events(), (Strings{"OnDisable:A", "OnEnable:A"})) << "Awake runs only once";
    ClearEvents();
    mEngine->StepFrame();
    EXPECT_EQ(EventsOf({"Start", "Update"}), (Strings{"Start:A", "Update:A"}));
}

// The setup hook disables the recorder before it is attached, so Awake runs without OnEnable.
// Awake depends on the object being active, while OnEnable, Start and Update also need the
// behaviour to be enabled. Both ways of waking must agree on this.
TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyOnceEnabled) {
    struct Case {
        const char* Label;
        bool ActiveAtAdd;
    };
    for (const Case& c : {Case{"added to active object", true}, Case{"awoken by activation", false}}) {
        SCOPED_TRACE(c.Label);
        ClearEvents();
        GameObject* go = Make("A", nullptr, c.ActiveAtAdd);
        Recorder* r = AddRecorder(go, "", [](Recorder& self) { self.SetEnabled(false); });
        if (!c.ActiveAtAdd) go->SetActive(true);
        EXPECT_EQ(Events(), (Strings{"Awake:A"}));
        EXPECT_TRUE(r->IsAwake());
        EXPECT_FALSE(r->isActiveAndEnabled());

        mEngine->StepFrames(2);
        EXPECT_EQ(Events(), (Strings{"Awake:A"})) << "a disabled behaviour neither starts nor updates";

        ClearEvents();
        r->SetEnabled(true);
        EXPECT_EQ(Events(), (Strings{"OnEnable:A"}));
        mEngine->StepFrame();
        EXPECT_EQ(EventsOf({"Start", "Update"}), (Strings{"Start:A", "Update:A"}));
        // Destroying at once keeps this object out of the frames stepped for the next case, where
        // its Start and Update lines would carry the same label.
        Object::DestroyImmediate(go);
    }
}

TEST_F(LifecycleTest, StartWaitsWhileDisabledAfterEnableAndRunsOnceReEnabled) {
    GameObject* go = Make("A");
    Recorder* r = AddRecorder(go);
    r->SetEnabled(false); // before the Start phase it was queued for
    mEngine->StepFrame();
    EXPECT_TRUE(EventsOf({"Start", "Update"}).empty());
    r->SetEnabled(true);
    mEngine->StepFrame();
    r->SetEnabled(false);
    r->SetEnabled(true);
    mEngine->StepFrame();
    // The first frame contributes nothing, the second gives Start and Update, and the third only
    // Update, because switching off and on between frames does not bring Start back.
    EXPECT_EQ(EventsOf({"Start", "Update"}), (Strings{"Start:A", "Update:A", "Update:A"}));
}

TEST_F(LifecycleTest, SetActivePropagatesThroughTheHierarchy) {
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    GameObject* grandchild = Make("Grandchild", child);
    GameObject* sleeper = Make("Sleeper", root, false);
    for (GameObject* go : {root, child, grandchild, sleeper})
        AddRecorder(go);
    // Sleeper is missing because it was made inactive, so its recorder has not even awoken. That
    // shows again below: switching Root back on leaves it asleep, and its own first activation
    // gives Awake as well as OnEnable.
    EXPECT_EQ(Events(), (Strings{"Awake:Root", "OnEnable:Root", "Awake:Child", "OnEnable:Child",
                                 "Awake:Grandchild", "OnEnable:Grandchild"}));

    ClearEvents();
    root->SetActive(false);
    EXPECT_EQ(Events(), (Strings{"OnDisable:Root", "OnDisable:Child", "OnDisable:Grandchild"}));
    for (GameObject* go : {root, child, grandchild, sleeper})
        EXPECT_FALSE(go->activeInHierarchy()) << go->name();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(child->activeSelf()) << "the parent's switch leaves the children's own flags alone";
    EXPECT_TRUE(grandchild->activeSelf());

    ClearEvents();
    root->SetActive(true);
    EXPECT_EQ(Events(), (Strings{"OnEnable:Root", "OnEnable:Child", "OnEnable:Grandchild"}));
    EXPECT_TRUE(grandchild->activeInHierarchy());
    EXPECT_FALSE(sleeper->activeInHierarchy()) << "an object inactive itself stays inactive";
    EXPECT_FALSE(sleeper->GetComponent<Recorder>()->IsAwake());

    ClearEvents();
    child->SetActive(false);
    mEngine->StepFrame();
    // The lists are filtered to the callbacks under test, so a physics step or LateUpdate in the
    // frame does not affect the comparison.
    EXPECT_EQ(EventsOf({"OnDisable", "Update"}),
              (Strings{"OnDisable:Child", "OnDisable:Grandchild", "Update:Root"}))
        << "inactive objects get no Update";

    ClearEvents();
    sleeper->SetActive(true);
    EXPECT_EQ(Events(), (Strings{"Awake:Sleeper", "OnEnable:Sleeper"}));
}

// The mover's own flag is never touched. Changing parent alone alters whether it is active in the
// hierarchy, and that must send the same callbacks as SetActive would. Awake does not appear,
// since it ran when the recorder was added.
TEST_F(LifecycleTest, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject* off = Make("Off", nullptr, false);
    GameObject* go = Make("Mover");
    AddRecorder(go);
    ClearEvents();
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    go->transform()->SetParent(nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(Events(), (Strings{"OnDisable:Mover", "OnEnable:Mover"}));
}

TEST_F(LifecycleTest, EnabledToggleCallsOnEnableAndOnDisableAndGatesUpdate) {
    GameObject* go = Make("Obj");
    Recorder* a = AddRecorder(go, "a");
    AddRecorder(go, "b");
    mEngine->StepFrame();

    ClearEvents();
    a->SetEnabled(false);
    a->SetEnabled(false);
    EXPECT_EQ(Events(), (Strings{"OnDisable:a"})) << "setting the same value again calls nothing";
    mEngine->StepFrame();
    EXPECT_EQ(EventsOf({"Update", "LateUpdate"}), (Strings{"Update:b", "LateUpdate:b"}));

    ClearEvents();
    a->SetEnabled(true);
    EXPECT_EQ(Events(), (Strings{"OnEnable:a"}));
    mEngine->StepFrame();
    EXPECT_EQ(EventsOf({"Start", "Update"}), (Strings{"Update:a", "Update:b"})) << "Start is not repeated";

    // On an inactive object the switch is stored but no callback runs until activation.
    go->SetActive(false);
    // Clearing here drops the OnDisable lines from the deactivation just above. What remains shows
    // that disabling "a" logged nothing and that reactivation enabled only "b".
    ClearEvents();
    a->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Events(), (Strings{"OnEnable:b"}));
}

// Awake commonly adds the components it depends on; the new one must be enabled exactly once.
TEST_F(LifecycleTest, ComponentAddedInAwakeDuringActivationIsEnabledOnce) {
    // On an active object the first recorder awakes inside its own AddRecorder call, so "added"
    // joins before "second". With activation both are already attached, so "added" joins last,
    // while the object is in the middle of being activated.
    for (bool viaActivation : {false, true}) {
        SCOPED_TRACE(viaActivation ? "activation" : "AddComponent");
        ClearEvents();
        GameObject* go = Make("Obj", nullptr, !viaActivation);
        AddRecorder(go, "first", [](Recorder& r) {
            r.DelAwake = [](Recorder& self) { AddRecorder(self.gameObject(), "added"); };
        });
        AddRecorder(go, "second");
        if (viaActivation) go->SetActive(true);
        EXPECT_EQ(std::count(Events().begin(), Events().end(), "OnEnable:added"), 1)
            << ::testing::PrintToString(Events());
        EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake:added"), 1);
        // The expected lines are built from the object's actual component list, because the
        // position of "added" differs between the two cases.
        Strings disables;
        for (Recorder* r : go->GetComponents<Recorder>())
            disables.push_back("OnDisable:" + r->Label());
        EXPECT_EQ(disables.size(), 3u);
        ClearEvents();
        go->SetActive(false);
        EXPECT_EQ(Events(), disables) << "one OnDisable each, in component order";
        Object::DestroyImmediate(go);
    }
}

// A root's Awake looking up its children (or an Awake looking at objects deactivated in the same pass)
// must see the hierarchy's final state.
TEST_F(LifecycleTest, AwakeAndOnEnableSeeTheWholeHierarchyAlreadyActive) {
    GameObject* root = Make("Root", nullptr, false);
    GameObject* child = Make("Child", root);
    Recorder* childRecorder = AddRecorder(child);
    Recorder* found = nullptr;
    // This starts false, and the matching OnDisable flag further down starts true, so a hook that
    // never ran would fail the check rather than pass it unnoticed.
    bool childActiveInAwake = false;
    AddRecorder(root, "", [&](Recorder& r) {
        r.DelAwake = [&](Recorder& self) {
            // By default this search skips inactive objects, so finding two recorders proves the
            // child already counts as active while the root is still in Awake. The object itself
            // comes first, which puts the child's recorder at index 1.
            auto all = self.GetComponentsInChildren<Recorder>();
            found = all.size() == 2 ? all[1] : nullptr;
            childActiveInAwake = self.transform()->GetChild(0)->gameObject()->activeInHierarchy();
        };
    });
    root->SetActive(true);
    EXPECT_TRUE(childActiveInAwake);
    EXPECT_EQ(found, childRecorder);
    EXPECT_EQ(Events(), (Strings{"Awake:Root", "OnEnable:Root", "Awake:Child", "OnEnable:Child"}));

    bool childActiveInOnDisable = true;
    root->GetComponent<Recorder>()->DelOnDisable = [&](Recorder& self) {
        childActiveInOnDisable = self.transform()->GetChild(0)->gameObject()->activeInHierarchy();
    };
    root->SetActive(false);
    EXPECT_FALSE(childActiveInOnDisable);
    // The hook refers to a local of this test, and the engine is torn down after the test body
    // ends, so it is removed before that local goes out of scope.
    root->GetComponent<Recorder>()->DelOnDisable = nullptr;
}

// A callback that deactivates an object further down the same activation pass: that object must not get
// OnDisable for an OnEnable it never had, and nothing below it wakes.
TEST_F(LifecycleTest, CallbackDeactivatingAPendingChildKeepsEnableAndDisableBalanced) {
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    AddRecorder(child);
    AddRecorder(root);
    root->SetActive(false);
    ClearEvents();
    // Both recorders awoke when they were added, so activation has only OnEnable left to send.
    // Root's turn comes first, and its hook switches Child off before Child is reached. Child must
    // then log nothing at all: an OnDisable here would have no OnEnable to match it.
    root->GetComponent<Recorder>()->DelOnEnable = [child](Recorder&) { child->SetActive(false); };
    root->SetActive(true);
    EXPECT_EQ(Events(), (Strings{"OnEnable:Root"}));
    EXPECT_FALSE(child->activeInHierarchy());
    root->GetComponent<Recorder>()->DelOnEnable = nullptr;
    ClearEvents();
    child->SetActive(true);
    EXPECT_EQ(Events(), (Strings{"OnEnable:Child"}));
}

// Instantiate's path: a detached tree wakes when attached, not before, and only where it is active.
TEST_F(LifecycleTest, AttachedDetachedTreeWakesBeforeAttachReturns) {
    // ParentActive sets the state of the Holder object, which is created in every case but used as
    // the parent only when UnderParent is true. Wakes says whether the callbacks are expected by
    // the time AttachDetached returns.
    struct Case {
        const char* Label;
        bool UnderParent;
        bool ParentActive;
        bool Wakes;
    };
    const Case cases[] = {{"scene root", false, true, true},
                          {"active parent", true, true, true},
                          {"inactive parent", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ClearEvents();
        GameObject* parent = Make("Holder", nullptr, c.ParentActive);
        std::unique_ptr<GameObject> root = GameObject::CreateDetached("Tree");
        std::unique_ptr<GameObject> leaf = GameObject::CreateDetached("Leaf");
        // The leaf gets its recorder first, yet the tree's is expected to wake first. The order
        // therefore follows the hierarchy, parent before child, and not the order in which
        // components were added.
        AddRecorder(leaf.get());
        AddRecorder(root.get());
        root->AdoptDetachedChild(std::move(leaf));
        EXPECT_TRUE(Events().empty()) << "nothing wakes while detached";
        // Ownership of the whole tree passes to the call, leaving root empty, so from here on it
        // is reached through the returned pointer. A null parent puts the tree at the scene root.
        GameObject* attached =
            GameObject::AttachDetached(std::move(root), c.UnderParent ? parent->transform() : nullptr);
        ASSERT_NE(attached, nullptr);
        EXPECT_EQ(attached->transform()->parent(), c.UnderParent ? parent->transform() : nullptr);
        EXPECT_EQ(attached->scene(), mEngine->ActiveScene());
        EXPECT_EQ(Events(), c.Wakes ? (Strings{"Awake:Tree", "OnEnable:Tree", "Awake:Leaf", "OnEnable:Leaf"})
                                    : Strings{});
        if (!c.UnderParent) Object::DestroyImmediate(attached);
        Object::DestroyImmediate(parent); // takes the attached tree along when it is a child
    }
}

// --- Finding components ---------------------------------------------------------------------------

class Marker : public Behaviour {
public:
    // The label lets a test compare search results as readable strings instead of pointers.
    explicit Marker(std::string pLabel) : Label(std::move(pLabel)) {}
    std::string Label;
};
// Derives from Marker without adding anything, so a search for Marker must return it and a search
// for SpecialMarker must pass over plain Markers.
class SpecialMarker : public Marker {
public:
    using Marker::Marker;
};
class Other : public Behaviour {};

// Turns found components into their labels, keeping the order so that search order can be compared
// as well. The pointers must not be null, and T needs a Label member.
template <class T>
Strings Labels(const std::vector<T*>& pFound) {
    Strings out;
    for (const T* m : pFound)
        out.push_back(m->Label);
    return out;
}

class ComponentQueryTest : public EngineFixture {
protected:
    // Root[Marker root] -> A[Other, Special a] -> A1[Marker a1]
    //                   -> B (inactive)[Marker b] -> B1[Marker b1]
    //                   -> C[Special c, Marker c2]
    ComponentQueryTest() {
        // The order of these calls is part of the expected results: objects made under one parent
        // become its children in that order, and components are found in the order they were
        // added. On C, for example, "c" must come before "c2".
        mRoot = Make("Root");
        mA = Make("A", mRoot);
        mA1 = Make("A1", mA);
        mB = Make("B", mRoot);
        mB1 = Make("B1", mB);
        mC = Make("C", mRoot);
        Add<Marker>(mRoot, "root");
        mOther = Add<Other>(mA);
        Add<SpecialMarker>(mA, "a");
        Add<Marker>(mA1, "a1");
        Add<Marker>(mB, "b");
        Add<Marker>(mB1, "b1");
        Add<SpecialMarker>(mC, "c");
        Add<Marker>(mC, "c2");
        // Switching B off last means its markers have already been added and awoken. B1 keeps its
        // own active flag and is inactive only through its parent.
        mB->SetActive(false);
    }
    GameObject *mRoot, *mA, *mA1, *mB, *mB1, *mC;
    Other* mOther;
};

TEST_F(ComponentQueryTest, ChildrenAreSearchedDepthFirstSelfFirstInChildOrder) {
    struct Case {
        bool IncludeInactive;
        Strings Markers;
        Strings Specials;
    };
    // Including inactive objects inserts "b" and "b1" between A's branch and C. The special
    // markers are the same in both cases because B's branch holds none.
    const Case cases[] = {
        {false, {"root", "a", "a1", "c", "c2"}, {"a", "c"}},
        {true, {"root", "a", "a1", "b", "b1", "c", "c2"}, {"a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.IncludeInactive ? "include inactive" : "active only");
        EXPECT_EQ(Labels(mRoot->GetComponentsInChildren<Marker>(c.IncludeInactive)), c.Markers);
        EXPECT_EQ(Labels(mRoot->GetComponentsInChildren<SpecialMarker>(c.IncludeInactive)), c.Specials);
        EXPECT_EQ(mRoot->GetComponentInChildren<Marker>(c.IncludeInactive)->Label, "root");
        EXPECT_EQ(mRoot->GetComponentInChildren<SpecialMarker>(c.IncludeInactive)->Label, "a");
    }
    EXPECT_EQ(mRoot->GetComponentInChildren<Other>(), mOther);
    // The count is two because a Transform, although a component too, is not a Behaviour.
    EXPECT_EQ(mC->GetComponentsInChildren<Behaviour>().size(), 2u);
}

TEST_F(ComponentQueryTest, InactiveBranchesOnlyWithTheFlag) {
    // Without the flag even the object the search starts from is skipped when it is inactive.
    EXPECT_EQ(mB->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_TRUE(mB->GetComponentsInChildren<Marker>().empty());
    EXPECT_EQ(mB->GetComponentInChildren<Marker>(true)->Label, "b");
    EXPECT_EQ(Labels(mB->GetComponentsInChildren<Marker>(true)), (Strings{"b", "b1"}));
    // GetComponent ignores activity: it looks at one object only.
    EXPECT_EQ(mB1->GetComponent<Marker>()->Label, "b1");
}

TEST_F(ComponentQueryTest, GetComponentFindsTheFirstMatchDerivedTypesIncluded) {
    EXPECT_EQ(mA->GetComponent<Marker>()->Label, "a") << "a derived type counts";
    EXPECT_EQ(mC->GetComponent<Marker>()->Label, "c") << "the first match in component order";
    EXPECT_EQ(Labels(mC->GetComponents<Marker>()), (Strings{"c", "c2"}));
    EXPECT_EQ(mA1->GetComponent<Other>(), nullptr);
    // A1 has no Other of its own, so the search climbs to A. The Marker search below stops at A1,
    // although A holds a match too.
    EXPECT_EQ(mA1->GetComponentInParent<Other>(), mOther);
    EXPECT_EQ(mA1->GetComponentInParent<Marker>()->Label, "a1") << "the object itself first";
    EXPECT_EQ(mA->GetComponent<Transform>(), mA->transform());
    // A query made through a component searches the object it sits on, so it finds the sibling
    // marker on A.
    EXPECT_EQ(mOther->GetComponent<SpecialMarker>()->Label, "a");
}

TEST_F(ComponentQueryTest, FindByNameSeesActiveObjectsOnly) {
    EXPECT_EQ(GameObject::Find("A1"), mA1);
    EXPECT_EQ(GameObject::Find("B1"), nullptr);
    EXPECT_EQ(GameObject::Find("Nope"), nullptr);
    // B1's own flag was on all along, so activating its parent is enough to make it findable by
    // name.
    mB->SetActive(true);
    EXPECT_EQ(GameObject::Find("B1"), mB1);
}

} // namespace
} // namespace rk::test
