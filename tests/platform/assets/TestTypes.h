#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/Template.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rk::test {

/// What the Probes saw, in order ("Awake:id peer=Name", "Start:id", ...); the fixture clears it.
std::vector<std::string>& Events();

enum class Mood { Calm, Angry, Sleepy };

/// A list element with a reference inside.
struct Waypoint {
    std::string Label;
    glm::vec3 Point{0.f};
    int Wait = 0;
    Ref<GameObject> Target;
};

/// A nested record.
struct Stats {
    int Hp = 1;
    float Speed = 0.f;
};

/// Logs its lifecycle under its Id (or its object's name); Awake also logs what Peer points at.
class Probe : public Behaviour {
public:
    std::string Id;
    Ref<GameObject> Peer;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::string Label() const { return Id.empty() ? name() : Id; }
};

class Marker : public Behaviour {
public:
    std::string Id;
};

/// Registered first; its fields reach derived types through Base<BaseUnit>().
class BaseUnit : public Behaviour {
public:
    int BaseValue = 0;
};

class Unit : public BaseUnit {
public:
    int Hp = 0;
    float Speed = 0.f;
    std::string Label;
    Ref<Transform> Head;
    Ref<GameObject> Goal;
};

/// Content names this abstract type only in references.
class Shape : public Component {
public:
    virtual float Area() const = 0;
};

class Square final : public Shape {
public:
    float Side = 1.f;
    float Area() const override { return Side * Side; }
};

/// Holds a list of references, to check paths.
class Linker : public Component {
public:
    std::vector<Ref<GameObject>> Links;
};

/// A field of every kind content can set.
class Everything : public BaseUnit {
public:
    int Count = 0;
    float Ratio = 0.f;
    bool Flag = false;
    std::string Label;
    glm::vec2 Size2{0.f};
    glm::vec3 Offset{0.f};
    glm::vec4 Extents{0.f};
    glm::quat Turn{1.f, 0.f, 0.f, 0.f};
    Color Tint;
    Color Shade;
    Mood MoodValue = Mood::Calm;
    std::vector<int> Numbers;
    std::vector<Waypoint> Route;
    Stats StatsValue;
    Ref<GameObject> TargetObject;
    Ref<Transform> TargetTransform;
    Ref<Behaviour> AnyBehaviour;
    Ref<Behaviour> NamedBehaviour;
    Ref<Marker> MarkerRef;
    Ref<Shape> Outline;
    std::shared_ptr<const Template> Spawn;
    std::shared_ptr<const TextAsset> Notes;

    /// Set through setters: Power stores ten times the value, Follow keeps the reference.
    void SetPower(int pPower) { mPower = pPower * 10; }
    int Power() const { return mPower; }
    void SetFollow(Ref<Transform> pFollow) { mFollow = pFollow; }
    Transform* Follow() const { return mFollow.Get(); }

    /// What Awake saw.
    bool AwakeSawReferences = false;
    int AwakeSawPower = 0;

protected:
    void Awake() override;

private:
    int mPower = 0;
    Ref<Transform> mFollow;
};

/// A configuration asset with defaults for what a file leaves out.
struct TuningConfig : Asset {
    int Lives = 3;
    float Gravity = 9.5f;
    std::string Title = "untitled";
    std::vector<int> Levels{1, 2};
    Mood StartMood = Mood::Calm;
};

/// Registers the types above (once per process).
void RegisterTestTypes();

} // namespace rk::test
