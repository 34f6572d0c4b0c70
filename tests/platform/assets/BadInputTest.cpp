/*
 * Runs a table of broken templates through loading and instantiating, and checks that each gives
 * null at the expected stage, leaves the scene and the event list untouched, and logs a line that
 * pins down the fault. The rows share one engine and one scene, so whatever a failed row left
 * behind would also show in the rows after it. A second test covers instantiating no template at
 * all.
 */
#include "AssetsFixture.h"

namespace rk::test {
namespace {

class BadInputTest : public AssetsTest {};

/// Where a broken template is caught: while it compiles, or when its references resolve.
enum class Stage { Load, Instantiate };

// One row of the table: which file to load, which step must return null, and what the log must
// then say.
struct BadTemplate {
    const char* File;
    Stage FailsAt;
    /// Fragments one error line must hold together (file, object path, field, problem).
    Strings Line;
    /// A further fragment some other line must hold ("" for none).
    const char* Also = "";
};

// A new kind of template fault needs only a broken file and a row here. The loop picks the checks
// from FailsAt, so a row with the wrong stage fails even if its message is right.
TEST_F(BadInputTest, BrokenTemplatesFailCleanlyAndNameWhereTheFaultIs) {
    // Indexes in field names count from 0, so 'Route[1].Wait' is the second entry's Wait and
    // 'position[1]' is y. Where a nested template is at fault, Line names the including object and
    // its 'prefab' field, while Also holds the cause: Bad/BrokenNested blames 'Root/Inner' in one
    // line and 'Hitpoints' in another.
    const BadTemplate cases[] = {
        {"Bad/Malformed", Stage::Load, {"Bad/Malformed", "malformed JSON", "line 4"}},
        {"Bad/NotAnObject", Stage::Load, {"Bad/NotAnObject", "written as a JSON object"}},
        {"Bad/UnknownType",
         Stage::Load,
         {"Bad/UnknownType", "object 'Root/Child'", "unknown component type 'Nope'"}},
        {"Bad/AbstractType",
         Stage::Load,
         {"Bad/AbstractType", "object 'Root/Child'", "'Shape' cannot be created"}},
        {"Bad/UnknownField",
         Stage::Load,
         {"Bad/UnknownField", "object 'Root/Child'", "component 'Unit'", "field 'Hitpoints'", "no field"}},
        {"Bad/UnknownKey", Stage::Load, {"Bad/UnknownKey", "object 'Root/Child'", "field 'postion'"}},
        {"Bad/WrongType",
         Stage::Load,
         {"Bad/WrongType", "object 'Root/Child'", "component 'Unit'", "field 'Hp'", "got a string"}},
        {"Bad/WrongTypeInRecord",
         Stage::Load,
         {"Bad/WrongTypeInRecord", "object 'Root/Child'", "field 'Route[1].Wait'", "got a string"}},
        {"Bad/TooBig", Stage::Load, {"Bad/TooBig", "object 'Root/Child'", "field 'Hp'", "does not fit"}},
        {"Bad/HugeNumber",
         Stage::Load,
         {"Bad/HugeNumber", "object 'Root/Child'", "field 'Hp'", "does not fit"}},
        // Numbers beyond a double are refused by the parser, beyond a float by the field.
        {"Bad/Overflow",
         Stage::Load,
         {"Bad/Overflow", "object 'Root/Child'", "field 'position[1]'", "does not fit"}},
        {"Bad/OverflowInRecord",
         Stage::Load,
         {"Bad/OverflowInRecord", "object 'Root/Child'", "component 'Everything'", "field 'Route[1].Wait'",
          "does not fit"}},
        {"Bad/FloatTooBig",
         Stage::Load,
         {"Bad/FloatTooBig", "object 'Root/Child'", "component 'Unit'", "field 'Speed'", "does not fit"}},
        {"Bad/VectorTooBig",
         Stage::Load,
         {"Bad/VectorTooBig", "object 'Root/Child'", "field 'scale'", "does not fit"}},
        {"Bad/UnknownEnum",
         Stage::Load,
         {"Bad/UnknownEnum", "object 'Root/Child'", "field 'MoodValue'", "'Furious' is not a Mood"}},
        {"Bad/BadColor", Stage::Load, {"Bad/BadColor", "object 'Root/Child'", "field 'Shade'", "'#12GG00'"}},
        {"Bad/ZeroRotation", Stage::Load, {"Bad/ZeroRotation", "object 'Root/Child'", "field 'Turn'"}},
        {"Bad/BadLayer", Stage::Load, {"Bad/BadLayer", "object 'Root/Child'", "field 'layer'", "0 to 31"}},
        {"Bad/MissingAsset",
         Stage::Load,
         {"Bad/MissingAsset", "object 'Root/Child'", "field 'Notes'", "'Text/Nothing'"}},
        {"Bad/RefUnknownComponent",
         Stage::Load,
         {"Bad/RefUnknownComponent", "object 'Root/Child'", "field 'NamedBehaviour'", "'Nope'"}},
        {"Bad/SelfInclude",
         Stage::Load,
         {"Bad/SelfInclude", "object 'Loop/Again'", "field 'prefab'"},
         "Bad/SelfInclude: the template includes itself"},
        {"Bad/CycleA",
         Stage::Load,
         {"Bad/CycleA", "object 'A/ToB'", "field 'prefab'", "'Bad/CycleB'"},
         "includes itself"},
        {"Bad/MissingNested",
         Stage::Load,
         {"Bad/MissingNested", "object 'Root/Ghost'", "field 'prefab'", "'Prefabs/DoesNotExist'"}},
        {"Bad/BrokenNested",
         Stage::Load,
         {"Bad/BrokenNested", "object 'Root/Inner'", "field 'prefab'", "'Bad/UnknownField'"},
         "field 'Hitpoints'"},
        {"Bad/ShorthandUnknown",
         Stage::Load,
         {"Bad/ShorthandUnknown", "object 'Root/Enemy'", "field 'Stamina'"}},
        {"Bad/OverrideNoTarget",
         Stage::Load,
         {"Bad/OverrideNoTarget", "object 'Root/E/Body/Tail'", "'Body/Tail'"}},
        {"Bad/OverridePathNotText",
         Stage::Load,
         {"Bad/OverridePathNotText", "object 'Root/E'", "field 'overrides'"}},
        {"Bad/OverrideWrongType",
         Stage::Load,
         {"Bad/OverrideWrongType", "object 'Root/E/Body/Head'", "component 'Marker'", "field 'Id'"}},
        {"Bad/UnresolvedRef",
         Stage::Instantiate,
         {"Bad/UnresolvedRef", "object 'Root/Child'", "component 'Unit'", "field 'Goal'", "'../Missing'"}},
        {"Bad/RefWithoutComponent",
         Stage::Instantiate,
         {"Bad/RefWithoutComponent", "object 'Root/Child'", "field 'NamedBehaviour'", "'Marker'"}},
    };
    // One known root object makes both kinds of damage visible: an extra name if a failed load
    // left something, a missing one if it cleared the scene.
    GameObject::Create("Bystander");
    for (const BadTemplate& c : cases) {
        SCOPED_TRACE(c.File);
        Events().clear();
        // Created anew for each row, so a line logged for an earlier template cannot satisfy a
        // later one.
        LogCapture log;
        std::shared_ptr<const Template> t = Load(c.File);
        if (c.FailsAt == Stage::Load) {
            EXPECT_EQ(t, nullptr);
        } else {
            // This must stop the test: Instantiate also returns null for an empty template, so the
            // two checks below would pass for one that never loaded.
            ASSERT_NE(t, nullptr) << "references are checked where the tree is built";
            EXPECT_EQ(Object::Instantiate(t), nullptr);
            // The overload that takes a pose has to fail in the same way. glm's quaternion
            // constructor takes w first, so this rotation is the identity.
            EXPECT_EQ(Object::Instantiate(t, glm::vec3(1.f), glm::quat(1, 0, 0, 0)), nullptr);
        }
        EXPECT_EQ(RootNames(), (Strings{"Bystander"})) << "nothing half-built stays in the scene";
        EXPECT_TRUE(Events().empty()) << "no component of a failed load ever awoke";
        EXPECT_TRUE(HasErrorWith(log, c.Line));
        // Only the first character is tested, so rows that leave Also at its default skip this.
        // The text becomes a list of one fragment and may match a different line from the one
        // above.
        if (*c.Also != '\0') {
            EXPECT_TRUE(HasErrorWith(log, {c.Also}));
        }
        // Both sides are true for a Load row and false for an Instantiate row, so this also shows
        // that a failed instantiation leaves the template loadable.
        EXPECT_EQ(Load(c.File) == nullptr, c.FailsAt == Stage::Load) << "a second load fails the same way";
    }
    // A frame is run in case something was put off until then; an object added or removed late
    // would change the names below.
    mEngine->StepFrame();
    EXPECT_EQ(RootNames(), (Strings{"Bystander"}));
}

// There is no bystander in this test, so the scene must hold no root object at all.
TEST_F(BadInputTest, InstantiateOfAnEmptyTemplateLogsAndReturnsNull) {
    LogCapture log;
    EXPECT_EQ(Object::Instantiate(nullptr), nullptr);
    EXPECT_EQ(RootCount(), 0);
    EXPECT_TRUE(HasErrorWith(log, {"Instantiate", "empty"}));
}

} // namespace
} // namespace rk::test
