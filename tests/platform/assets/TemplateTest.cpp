/*
 * Checks how a Template turns JSON content into live object trees: field values, references,
 * nested templates with overrides, poses, and the moment Awake runs. Most tests spawn a prefab
 * from the content and look up its nodes by path with At; AlternativeValueForms compiles inline
 * JSON instead. Instantiate sets fields, resolves references and calls setters before any Awake,
 * and objects that are inactive in the hierarchy awake only when they are activated. Probes report
 * that order through the Events() log.
 */
#include "AssetsFixture.h"

#include <functional>

namespace rk::test {
namespace {

class TemplateTest : public AssetsTest {};

TEST_F(TemplateTest, InstantiateSetsEveryKindOfField) {
    GameObject* root = Spawn("Prefabs/Everything");
    ASSERT_NE(root, nullptr);
    GameObject* child = At(root, "Child");
    GameObject* grandchild = At(root, "Child/Grandchild");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(grandchild, nullptr);

    EXPECT_EQ(root->name(), "Everything");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_TRUE(Near(root->transform()->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(root->transform()->forward(), {1, 0, 0})) << "rotation [0, 90, 0] turns +z to +x";
    EXPECT_TRUE(Near(root->transform()->localScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(grandchild->transform()->localPosition(), {0, 1, 0}));

    auto* e = root->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Count, -7);
    EXPECT_FLOAT_EQ(e->Ratio, 0.25f);
    EXPECT_TRUE(e->Flag);
    EXPECT_EQ(e->Label, "hello");
    EXPECT_EQ(e->Size2, glm::vec2(1, 2));
    EXPECT_EQ(e->Offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(e->Extents, glm::vec4(1, 2, 3, 4));
    EXPECT_TRUE(Near(e->Turn * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_EQ(e->Tint, (Color{0.5f, 0.25f, 1.f, 1.f})) << "three numbers leave alpha at 1";
    EXPECT_EQ(e->Shade, (Color{1.f, 128 / 255.f, 0.f, 1.f}));
    EXPECT_EQ(e->MoodValue, Mood::Angry);
    EXPECT_EQ(e->Numbers, (std::vector<int>{3, 1, 2}));
    // The size is asserted, not just expected, because the lines below index both elements and
    // would read out of bounds otherwise.
    ASSERT_EQ(e->Route.size(), 2u);
    EXPECT_EQ(e->Route[0].Label, "start");
    EXPECT_EQ(e->Route[0].Point, glm::vec3(0, 0, 1));
    EXPECT_EQ(e->Route[0].Target.Get(), child) << "a reference inside a list element";
    EXPECT_EQ(e->Route[1].Label, "end");
    EXPECT_EQ(e->Route[1].Wait, 2);
    EXPECT_EQ(e->Route[1].Target.Get(), nullptr);
    EXPECT_EQ(e->StatsValue.Hp, 9);
    EXPECT_FLOAT_EQ(e->StatsValue.Speed, 1.5f);

    EXPECT_EQ(e->TargetObject.Get(), child);
    EXPECT_EQ(e->TargetTransform.Get(), grandchild->transform());
    // child carries both a Marker and a Probe, and both derive from Behaviour, so this reference
    // and the next differ only in whether the content names a component type.
    EXPECT_EQ(e->AnyBehaviour.Get(), child->GetComponent<Marker>()) << "without a type: the first match";
    EXPECT_EQ(e->NamedBehaviour.Get(), child->GetComponent<Probe>()) << "with a type: that component";
    EXPECT_EQ(e->MarkerRef.Get(), child->GetComponent<Marker>());
    ASSERT_NE(e->Outline.Get(), nullptr) << "an abstract type names its implementations";
    EXPECT_EQ(e->Outline.Get(), child->GetComponent<Square>());
    // Area is Side times Side, so 9 means Side was read as 3 and did not stay at its default of 1.
    EXPECT_FLOAT_EQ(e->Outline->Area(), 9.f);

    EXPECT_EQ(e->BaseValue, 11) << "a field copied from the registered base";
    // SetPower multiplies by ten, so a 4 passed through the setter reads back as 40, while a plain
    // write of 4 to the member would read 4.
    EXPECT_EQ(e->Power(), 40) << "set through the setter";
    EXPECT_EQ(e->Follow(), grandchild->transform()) << "a reference set through a setter";
    // Shared pointers are compared, so the field and Load must yield the very same template
    // object, not two equal ones.
    EXPECT_EQ(e->Spawn, Load("Prefabs/Enemy")) << "a template field holds the loaded template";
    ASSERT_NE(e->Notes, nullptr);
    EXPECT_EQ(e->Notes->text, "first line\nsecond line\n");

    EXPECT_EQ(child->GetComponent<Marker>()->Id, "m1");
    EXPECT_FALSE(child->GetComponent<Probe>()->enabled());
    EXPECT_TRUE(child->GetComponent<Marker>()->enabled());

    // Everything::Awake recorded these two values while Instantiate was still running, so they
    // show the state at that moment and not the finished object checked above.
    EXPECT_TRUE(e->AwakeSawReferences) << "references are resolved before Awake";
    EXPECT_EQ(e->AwakeSawPower, 40) << "setters run before Awake";

    // A spawned template field can be instantiated in turn.
    GameObject* spawned = Object::Instantiate(e->Spawn);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name(), "Enemy");
}

TEST_F(TemplateTest, AlternativeValueForms) {
    // One field, the JSON text for its value and a check on the built component. Json is pasted in
    // as it stands, so a string value must bring its own quotes.
    struct Case {
        const char* Field;
        const char* Json;
        std::function<void(const Everything&)> Check;
    };
    // Some traces: in "#ff800080" the pairs are 255, 128, 0 and 128, the last being alpha; 4.0 is
    // accepted for an int because it is whole; 2 selects Sleepy, as Calm is 0 and Angry is 1; "."
    // refers to the object that holds the component.
    const Case cases[] = {
        {"Shade", R"("#ff800080")",
         [](const Everything& e) {
             EXPECT_EQ(e.Shade, (Color{1.f, 128 / 255.f, 0.f, 128 / 255.f}));
         }},
        {"Tint", "[0.1, 0.2, 0.3, 0.4]",
         [](const Everything& e) {
             EXPECT_EQ(e.Tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
         }},
        {"Turn", "[0, 0.7071068, 0, 0.7071068]",
         [](const Everything& e) {
             // Read as x, y, z, w, the four numbers are a turn of 90 degrees about y, since the
             // sine and cosine of 45 degrees are both 0.7071068. That takes +z to +x, as the Euler
             // form [0, 90, 0] does.
             EXPECT_TRUE(Near(e.Turn * glm::vec3(0, 0, 1), {1, 0, 0}));
         }},
        {"Count", "4.0", [](const Everything& e) { EXPECT_EQ(e.Count, 4); }},
        {"MoodValue", "2", [](const Everything& e) { EXPECT_EQ(e.MoodValue, Mood::Sleepy); }},
        {"TargetObject", "null", [](const Everything& e) { EXPECT_EQ(e.TargetObject.Get(), nullptr); }},
        {"TargetObject", R"(".")",
         [](const Everything& e) { EXPECT_EQ(e.TargetObject.Get(), e.gameObject()); }},
        {"Numbers", "[]", [](const Everything& e) { EXPECT_TRUE(e.Numbers.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " = " + c.Json);
        // For the Count case the joined text reads {"name": "Inline", "components": [{"type":
        // "Everything", "Count": 4.0}]}.
        const auto json = nlohmann::json::parse(
            std::string(R"({"name": "Inline", "components": [{"type": "Everything", ")") + c.Field +
            "\": " + c.Json + "}]}");
        Strings errors;
        std::shared_ptr<const Template> t = Template::Compile(json, "Inline", errors);
        // Compile reports through errors, so the first message is shown when it gives no template;
        // the empty check keeps front() from being called on an empty list.
        ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors.front());
        GameObject* go = Object::Instantiate(t);
        ASSERT_NE(go, nullptr);
        c.Check(*go->GetComponent<Everything>());
    }
}

TEST_F(TemplateTest, NestedTemplatesTakeNameShorthandAndPathOverrides) {
    GameObject* squad = Spawn("Prefabs/Squad");
    ASSERT_NE(squad, nullptr);
    // The three children are Leader, Enemy and Flag. Leader and Enemy are both copies of the Enemy
    // template, and only the first was given a new name.
    EXPECT_EQ(squad->transform()->childCount(), 3);
    GameObject* leader = At(squad, "Leader");
    GameObject* plain = At(squad, "Enemy");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(plain, nullptr);

    auto* leaderUnit = leader->GetComponent<Unit>();
    EXPECT_TRUE(Near(leader->transform()->localPosition(), {1, 0, 0}));
    // Plain copies of the template have 3 here, as plainUnit shows further down, so 10 must come
    // from the override.
    EXPECT_EQ(leaderUnit->Hp, 10) << "a shorthand root field";
    EXPECT_FLOAT_EQ(leaderUnit->Speed, 1.f) << "fields not overridden keep the template's value";
    EXPECT_EQ(leaderUnit->Label, "grunt");
    EXPECT_EQ(leaderUnit->Goal.Get(), At(squad, "Flag"))
        << "an override's reference resolves in the outer tree";
    EXPECT_EQ(leaderUnit->Head.Get(), At(leader, "Body/Head")->transform())
        << "the nested template's own references point into its own copy";
    EXPECT_EQ(At(leader, "Body/Head")->GetComponent<Marker>()->Id, "crown");
    EXPECT_FALSE(At(leader, "Body")->activeSelf()) << "a node key by path";

    auto* plainUnit = plain->GetComponent<Unit>();
    EXPECT_TRUE(Near(plain->transform()->localPosition(), {-1, 0, 0}));
    EXPECT_EQ(plainUnit->Hp, 3);
    EXPECT_EQ(plainUnit->Goal.Get(), nullptr);
    // Both copies have a Body/Head; each Head reference has to lead to its own copy's node, never
    // to the sibling's.
    EXPECT_EQ(plainUnit->Head.Get(), At(plain, "Body/Head")->transform());
    EXPECT_EQ(At(plain, "Body/Head")->GetComponent<Marker>()->Id, "head");
    EXPECT_TRUE(At(plain, "Body")->activeSelf());
    EXPECT_FALSE(At(plain, "Body")->GetComponent<Marker>()->enabled()) << "\"enabled\" by path";
    ASSERT_NE(plain->GetComponent<Marker>(), nullptr) << "components added to a nested template";
    EXPECT_EQ(plain->GetComponent<Marker>()->Id, "extra");
    ASSERT_EQ(plain->transform()->childCount(), 2);
    EXPECT_EQ(plain->transform()->GetChild(0)->name(), "Body");
    EXPECT_EQ(plain->transform()->GetChild(1)->name(), "Hat") << "children added after the template's own";

    // The outer file's overrides never reach the template they were applied to.
    GameObject* enemy = Spawn("Prefabs/Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->name(), "Enemy");
    EXPECT_EQ(enemy->GetComponent<Unit>()->Hp, 3);
    EXPECT_EQ(At(enemy, "Body/Head")->GetComponent<Marker>()->Id, "head");
    EXPECT_TRUE(At(enemy, "Body")->activeSelf());
}

// Platoon contains Squad, which contains two Enemy copies, so a leader's values come from three
// layers. Speed goes from 1 in Enemy to 5 in Platoon, Hp goes from 3 in Enemy to 10 in Squad, and
// Platoon leaves that 10 alone.
TEST_F(TemplateTest, OverridesReachIntoTemplatesNestedTwice) {
    GameObject* platoon = Spawn("Prefabs/Platoon");
    ASSERT_NE(platoon, nullptr);
    GameObject* squad = At(platoon, "Squad");
    ASSERT_NE(squad, nullptr);
    auto* leader = At(squad, "Leader")->GetComponent<Unit>();
    EXPECT_FLOAT_EQ(leader->Speed, 5.f);
    EXPECT_EQ(leader->Hp, 10) << "the middle template's overrides stay";
    EXPECT_EQ(leader->Goal.Get(), At(squad, "Flag"));
    // Only the plain Enemy's marker is changed from the outermost file; the leader's keeps the
    // "crown" that Squad gave it.
    EXPECT_EQ(At(squad, "Enemy/Body/Head")->GetComponent<Marker>()->Id, "deep");
    EXPECT_EQ(At(squad, "Leader/Body/Head")->GetComponent<Marker>()->Id, "crown");
}

TEST_F(TemplateTest, EachInstantiateBuildsAFreshTree) {
    auto t = Load("Prefabs/Squad");
    ASSERT_NE(t, nullptr);
    GameObject* a = Object::Instantiate(t);
    GameObject* b = Object::Instantiate(t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Both copies become roots of their own because no parent was passed.
    EXPECT_EQ(RootCount(), 2);
    Unit* unitA = At(a, "Leader")->GetComponent<Unit>();
    Unit* unitB = At(b, "Leader")->GetComponent<Unit>();
    EXPECT_NE(unitA, unitB);
    EXPECT_EQ(unitA->Goal.Get(), At(a, "Flag"));
    EXPECT_EQ(unitB->Goal.Get(), At(b, "Flag"));

    // Writing to one copy must not show in the other, which would happen if they shared component
    // state.
    unitA->Hp = 1;
    EXPECT_EQ(unitB->Hp, 10);
    // No frame has to be stepped before the next check, unlike with Destroy. From here on a and
    // unitA dangle and must not be used.
    Object::DestroyImmediate(a);
    EXPECT_EQ(unitB->Goal.Get(), At(b, "Flag")) << "the second copy does not depend on the first";
    // A third copy is built after the first was edited and destroyed, and it still gets Hp 10, so
    // neither act touched the template.
    EXPECT_EQ(Object::Instantiate(t)->transform()->Find("Leader")->gameObject()->GetComponent<Unit>()->Hp,
              10);
}

TEST_F(TemplateTest, InstantiateWithPoseAndParentGivesTheWorldPose) {
    auto t = Load("Prefabs/Posed");
    ASSERT_NE(t, nullptr);
    GameObject* holder = GameObject::Create("Holder");
    // The holder is moved, turned and scaled so that a local pose mistaken for a world pose gives
    // a visibly different result.
    holder->transform()->SetPosition({10, 0, 0});
    holder->transform()->SetRotation(Transform::EulerToQuat({0, 90, 0}));
    holder->transform()->SetLocalScale({2, 2, 2});
    const glm::quat stored = Transform::EulerToQuat({0, 90, 0});
    // It differs from the stored 90 degrees, so a pose that was ignored would be noticed.
    const glm::quat given = Transform::EulerToQuat({0, 45, 0});

    struct Case {
        const char* Label;
        bool WithPose;
        bool WithParent;
        glm::vec3 Position;
        glm::quat Rotation;
        // World scale of the new root. The Tip child sits one unit along its local z, so this is
        // also its distance from the root: 1 without a parent, 2 under the holder.
        float Scale;
    };
    // Last case traced: {1, 2, 3} scaled by 2 is {2, 4, 6}, the 90 degree turn makes it {6, 4,
    // -2}, and the holder's position gives {16, 4, -2}. The two 90 degree turns add up to 180, so
    // Tip, two units along the turned z, ends at {16, 4, -4}.
    const Case cases[] = {
        {"stored pose", false, false, {1, 2, 3}, stored, 1.f},
        {"world pose", true, false, {0, 0, 5}, given, 1.f},
        {"world pose under a parent", true, true, {0, 0, 5}, given, 2.f},
        {"stored pose under a parent", false, true, holder->transform()->TransformPoint({1, 2, 3}),
         holder->transform()->rotation() * stored, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Transform* parent = c.WithParent ? holder->transform() : nullptr;
        // The position and rotation passed in are meant in world space even with a parent, while
        // the overload without them takes the stored pose as local to the parent.
        GameObject* go = c.WithPose ? Object::Instantiate(t, glm::vec3(0, 0, 5), given, parent)
                                    : Object::Instantiate(t, parent);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->transform()->parent(), parent);
        EXPECT_TRUE(Near(go->transform()->position(), c.Position));
        EXPECT_TRUE(Near(go->transform()->rotation(), c.Rotation));
        // The child's local offset follows the root's world pose and scale.
        EXPECT_TRUE(
            Near(At(go, "Tip")->transform()->position(), c.Position + c.Rotation * glm::vec3(0, 0, c.Scale)));
    }
}

TEST_F(TemplateTest, AwakeRunsInsideInstantiateWithReferencesResolved) {
    GameObject* root = Spawn("Prefabs/Waker");
    ASSERT_NE(root, nullptr);
    // The parent's Awake runs first and can already name its child as peer, so references across
    // the whole tree are set before the first Awake.
    EXPECT_EQ(Events(), (Strings{"Awake:root peer=Late", "Awake:late peer=Waker"}))
        << "active objects awake before Instantiate returns; the inactive child does not";
    Events().clear();
    mEngine->StepFrame();
    EXPECT_EQ(Events(), (Strings{"Start:root", "Start:late", "Update:root", "Update:late"}));

    Events().clear();
    At(root, "Off")->SetActive(true);
    // Awake runs inside SetActive itself. No frame has been stepped since, so there is no Start
    // entry yet.
    EXPECT_EQ(Events(), (Strings{"Awake:off peer=none"}));
}

TEST_F(TemplateTest, InactiveRootAwakesNothingUntilActivated) {
    GameObject* root = Spawn("Prefabs/Sleeper");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->activeSelf());
    // Kid is held back by its parent: activeInHierarchy is false for it as long as the root is
    // inactive.
    EXPECT_FALSE(At(root, "Kid")->activeInHierarchy());
    mEngine->StepFrames(2);
    EXPECT_TRUE(Events().empty());

    root->SetActive(true);
    // One call on the root wakes the whole tree, parent before child.
    EXPECT_EQ(Events(), (Strings{"Awake:sleeper peer=none", "Awake:kid peer=none"}));
}

TEST_F(TemplateTest, InstantiateUnderAnInactiveParentWaitsForIt) {
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    GameObject* root = Object::Instantiate(Load("Prefabs/Waker"), holder->transform());
    ASSERT_NE(root, nullptr);
    // Waker's root is active itself, but the inactive holder above it delays Awake past the return
    // of Instantiate.
    EXPECT_TRUE(Events().empty());
    holder->SetActive(true);
    EXPECT_EQ(EventsStarting("Awake:"), (Strings{"Awake:root peer=Late", "Awake:late peer=Waker"}));
}

TEST_F(TemplateTest, ReferencePathsAreRelativeToTheHolder) {
    GameObject* root = Spawn("Prefabs/Refs");
    ASSERT_NE(root, nullptr);
    auto* linker = At(root, "A/A1")->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    // Links: "..", "../A2", "../../B/B1", ".", "Deep", "Deep/Deeper", "../..", "./Deep"
    const char* expected[] = {"A", "A/A2", "B/B1", "A/A1", "A/A1/Deep", "A/A1/Deep/Deeper", "", "A/A1/Deep"};
    // Asserting equal sizes keeps the index into expected within bounds in the loop below.
    ASSERT_EQ(linker->Links.size(), std::size(expected));
    for (size_t i = 0; i < linker->Links.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(linker->Links[i].Get(), At(root, expected[i]));
    }
}

TEST_F(TemplateTest, ReferencesReadEmptyOnceTheirTargetIsDestroyed) {
    GameObject* root = Spawn("Prefabs/Everything");
    ASSERT_NE(root, nullptr);
    auto* e = root->GetComponent<Everything>();
    // Destroy takes effect by the end of the stepped frame, hence the step before the checks. The
    // component e stays valid because only the child below its object goes.
    Object::Destroy(At(root, "Child"));
    mEngine->StepFrame();
    EXPECT_EQ(e->TargetObject.Get(), nullptr);
    EXPECT_EQ(e->NamedBehaviour.Get(), nullptr);
    // Follow pointed at the grandchild's transform, so this shows that destroying Child takes its
    // descendants with it.
    EXPECT_EQ(e->Follow(), nullptr);
}

} // namespace
} // namespace rk::test
