/*
 * Checks that typed component lookups give the same answers whether the requested class is final
 * or open to derivation. The test builds a parent holding a Recorder and two marker parts, a child
 * holding one more part, and an object with no added part. It then queries the object itself, its
 * children and its parents, and compares the returned pointers with those kept from AddComponent.
 */
#include "EngineFixture.h"

namespace rk::test {
namespace {

class SealedPart final : public Behaviour {};
class OpenPart : public Behaviour {};
class SealedOpenPart final : public OpenPart {};

class GameObjectTest : public EngineFixture {};

// Final types are matched by their exact type, open ones by dynamic_cast: both must answer what a
// plain dynamic_cast answers, derived types included.
TEST_F(GameObjectTest, ComponentLookupsMatchFinalAndOpenTypesAlike) {
    GameObject* go = Make("Parts");
    Recorder* recorder = AddRecorder(go);
    auto* sealedOpen = go->AddComponent<SealedOpenPart>();
    auto* sealed = go->AddComponent<SealedPart>();
    GameObject* child = Make("Child", go);
    auto* childSealed = child->AddComponent<SealedPart>();
    GameObject* empty = Make("Empty");

    EXPECT_EQ(go->GetComponent<SealedPart>(), sealed);
    EXPECT_EQ(go->GetComponent<SealedOpenPart>(), sealedOpen);
    EXPECT_EQ(go->GetComponent<OpenPart>(), sealedOpen) << "a derived type counts";
    EXPECT_EQ(go->GetComponent<Behaviour>(), recorder) << "the first match wins";
    EXPECT_EQ(go->GetComponents<Behaviour>().size(), 3u);
    EXPECT_EQ(child->GetComponent<SealedOpenPart>(), nullptr);
    EXPECT_EQ(child->GetComponent<OpenPart>(), nullptr);
    EXPECT_EQ(empty->GetComponent<SealedPart>(), nullptr);
    EXPECT_EQ(go->GetComponentsInChildren<SealedPart>(), (std::vector<SealedPart*>{sealed, childSealed}));
    // The child has only a SealedPart, so the search must climb to Parts to find this one, whereas
    // GetComponent on the child returned null for the same type.
    EXPECT_EQ(child->GetComponentInParent<SealedOpenPart>(), sealedOpen);
    const GameObject* constGo = go;
    EXPECT_EQ(constGo->GetComponent<const SealedPart>(), sealed);
    EXPECT_EQ(ComponentCast<SealedPart>(nullptr), nullptr);
    EXPECT_EQ(ComponentCast<SealedPart>(sealedOpen), nullptr);
}

} // namespace
} // namespace rk::test
