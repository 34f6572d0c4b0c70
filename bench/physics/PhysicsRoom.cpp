/*
 * Builds one physics room twice from the same tables, once directly in Bullet and once from the
 * engine's components, so that the two can be compared. Both builders yield a list of items in the
 * same order, which is turned into text and checked line by line against a stored reference. That
 * order, and the order in which random velocities are drawn, must therefore stay equal in both. In
 * the raw room one call moves the pillars, steps the world and counts trigger enters; on the
 * engine side small behaviours do the first and last of these. Sizes are kept as Bullet takes them
 * and converted where the engine's components expect full sizes, whole heights or degrees.
 */
#include "physics/PhysicsRoom.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace rk::bench {

namespace {

// ------------------------------------------------------------------------------------------------
// The room's layout, shared by both builds.

constexpr float PI = 3.14159265358979f;

// Sizes are half extents, the form btBoxShape takes; BuildEngineRoom doubles them.
struct StaticBox {
    glm::vec3 Half, Center;
};
// The floor's top lies at -0.5 + 0.5 = 0, so heights elsewhere are measured from it. The walls are
// 3 m high, with inner faces at 9.75 - 0.25 = 9.5 from the middle.
const StaticBox STATICS[] = {
    {{10.f, 0.5f, 10.f}, {0.f, -0.5f, 0.f}},    {{10.f, 1.5f, 0.25f}, {0.f, 1.5f, 9.75f}},
    {{10.f, 1.5f, 0.25f}, {0.f, 1.5f, -9.75f}}, {{0.25f, 1.5f, 10.f}, {9.75f, 1.5f, 0.f}},
    {{0.25f, 1.5f, 10.f}, {-9.75f, 1.5f, 0.f}},
};

// One capsule of a ragdoll. Length is the straight section without the round caps, so the pelvis
// is 0.20 + 2 * 0.15 = 0.5 from end to end.
struct Part {
    const char* Name;
    float Radius, Length;
    glm::vec3 Offset; // from the pelvis
    float Mass;
    bool Arm;   // lies along x instead of up
    int Parent; // index of the part it hangs from (-1: root)
};
// A part has to come after its parent, because BuildEngineRoom looks up the parent's object while
// it walks the table. JOINTS refers to parts by their index here, so inserting a row shifts those
// numbers too.
const Part PARTS[] = {
    {"pelvis", 0.15f, 0.20f, {0.f, 0.f, 0.f}, 11.f, false, -1},
    {"spine", 0.15f, 0.28f, {0.f, 0.2f, 0.f}, 20.f, false, 0},
    {"head", 0.10f, 0.05f, {0.f, 0.6f, 0.f}, 5.f, false, 1},
    {"thigh_l", 0.07f, 0.45f, {0.18f, -0.35f, 0.f}, 8.5f, false, 0},
    {"shin_l", 0.05f, 0.37f, {0.18f, -0.8f, 0.f}, 4.2f, false, 3},
    {"thigh_r", 0.07f, 0.45f, {-0.18f, -0.35f, 0.f}, 8.5f, false, 0},
    {"shin_r", 0.05f, 0.37f, {-0.18f, -0.8f, 0.f}, 4.2f, false, 5},
    {"upperarm_l", 0.05f, 0.33f, {0.35f, 0.45f, 0.f}, 2.5f, true, 1},
    {"forearm_l", 0.04f, 0.25f, {0.7f, 0.45f, 0.f}, 1.8f, true, 7},
    {"upperarm_r", 0.05f, 0.33f, {-0.35f, 0.45f, 0.f}, 2.5f, true, 1},
    {"forearm_r", 0.04f, 0.25f, {-0.7f, 0.45f, 0.f}, 1.8f, true, 9},
};
// Sizes the per-ragdoll arrays and bounds the loops over PARTS, so it must equal the number of
// rows above.
constexpr int PART_COUNT = 11;

// One joint in the ragdoll's starting pose. X and Z are world directions and must be unit length
// and perpendicular. A cone twists about X, while a hinge turns about Z; the limits of the other
// kind are left at 0.
struct JointDef {
    const char* Name;
    bool Cone;
    int A, B;        // parent part, child part
    glm::vec3 Pivot; // from the pelvis
    glm::vec3 X, Z;
    float Swing, Twist; // cone, radians
    float Low, High;    // hinge, radians
};
// Ten joints tie the eleven parts into a tree: every part but the pelvis is the child B of exactly
// one row. The row order is also the order of the joint lines in the listing.
const JointDef JOINTS[] = {
    {"spine", true, 0, 1, {0.f, 0.1f, 0.f}, {0, 1, 0}, {0, 0, 1}, PI / 6, PI / 6, 0, 0},
    {"neck", true, 1, 2, {0.f, 0.48f, 0.f}, {0, 1, 0}, {0, 0, 1}, PI / 4, PI / 3, 0, 0},
    {"hip_l", true, 0, 3, {0.18f, -0.11f, 0.f}, {0, -1, 0}, {0, 0, 1}, PI / 4, PI / 8, 0, 0},
    {"hip_r", true, 0, 5, {-0.18f, -0.11f, 0.f}, {0, -1, 0}, {0, 0, 1}, PI / 4, PI / 8, 0, 0},
    {"knee_l", false, 3, 4, {0.18f, -0.58f, 0.f}, {0, 0, 1}, {-1, 0, 0}, 0, 0, 0.f, 2.3f},
    {"knee_r", false, 5, 6, {-0.18f, -0.58f, 0.f}, {0, 0, 1}, {-1, 0, 0}, 0, 0, 0.f, 2.3f},
    {"shoulder_l", true, 1, 7, {0.18f, 0.45f, 0.f}, {1, 0, 0}, {0, 0, 1}, PI / 2, PI / 6, 0, 0},
    {"shoulder_r", true, 1, 9, {-0.18f, 0.45f, 0.f}, {-1, 0, 0}, {0, 0, 1}, PI / 2, PI / 6, 0, 0},
    {"elbow_l", false, 7, 8, {0.53f, 0.45f, 0.f}, {0, 0, -1}, {0, 1, 0}, 0, 0, 0.f, 2.5f},
    {"elbow_r", false, 9, 10, {-0.53f, 0.45f, 0.f}, {0, 0, -1}, {0, -1, 0}, 0, 0, 0.f, 2.5f},
};

const glm::vec3 TRIGGER_HALF{1.5f, 1.f, 1.5f};
const glm::vec3 TRIGGERS[] = {{5.f, 1.f, 5.f}, {-5.f, 1.f, 5.f}, {-5.f, 1.f, -5.f}, {5.f, 1.f, -5.f}};

/// The velocity generator of the listing: s = s * 1664525 + 1013904223 mod 2^32, u = s / 2^32.
struct Lcg {
    uint32_t S = 12345;
    float Next() {
        // Unsigned arithmetic wraps, which supplies the mod 2^32. The first call takes S from
        // 12345 to 87628868, which gives 0.0204 - 0.5 = -0.4796, the x velocity of the first box.
        S = S * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<double>(S) / 4294967296.0) - 0.5f;
    }
};

// Gives 5 * 4 * 3 = 60 centres with x changing fastest, then z, then y. Each box takes the next
// three random numbers, so another loop order would hand the velocities to other boxes. The lowest
// boxes, 0.25 in half height, start 0.25 above the floor.
std::vector<glm::vec3> BoxPositions() {
    std::vector<glm::vec3> out;
    for (float y : {0.5f, 1.5f, 2.5f, 3.5f, 4.5f})
        for (float z : {-1.5f, -0.5f, 0.5f, 1.5f})
            for (float x : {-1.f, 0.f, 1.f})
                out.push_back({x, y, z});
    return out;
}

// Twelve pillars stand 30 degrees apart on a circle of radius 6 and turn by 1/3 radian per second,
// which is 2 m/s along the circle. At a height of 0.9, half of a pillar's 1.8, their lower ends
// just touch y = 0.
glm::vec3 CapsulePosition(int pIndex, float pTime) {
    const float a = 2.f * PI * static_cast<float>(pIndex) / 12.f + pTime / 3.f;
    return {6.f * std::cos(a), 0.9f, 6.f * std::sin(a)};
}

// The eight ragdolls are 45 degrees apart on a circle of radius 5. The 22.5 degree offset keeps x
// and z away from zero, where the signs used by RagdollVelocity would hang on rounding.
glm::vec3 PelvisPosition(int pRagdoll) {
    const float a = glm::radians(22.5f + 45.f * static_cast<float>(pRagdoll));
    return {5.f * std::cos(a), 3.f, 5.f * std::sin(a)};
}

// Throws a ragdoll up and towards the middle: the first pelvis, at (4.62, 3, 1.91), gets (-4, 3,
// -4).
glm::vec3 RagdollVelocity(const glm::vec3& pPelvis) {
    return {-std::copysign(4.f, pPelvis.x), 3.f, -std::copysign(4.f, pPelvis.z)};
}

// Capsules lie along local z: upright parts turn z to +y, arms turn z to +x.
const glm::quat UPRIGHT = glm::angleAxis(-PI / 2, glm::vec3(1, 0, 0));
const glm::quat ALONG_X = glm::angleAxis(PI / 2, glm::vec3(0, 1, 0));

// Completes the frame with y = z cross x, which keeps it right-handed, and puts the axes into the
// columns; btMatrix3x3 takes its values row by row, hence the mixed argument order. For X = (0, 1,
// 0) and Z = (0, 0, 1), y is (-1, 0, 0).
btTransform JointFrame(const glm::vec3& pPivot, const glm::vec3& pX, const glm::vec3& pZ) {
    const glm::vec3 y = glm::cross(pZ, pX);
    return btTransform(btMatrix3x3(pX.x, y.x, pZ.x, pX.y, y.y, pZ.y, pX.z, y.z, pZ.z), bt::ToBt(pPivot));
}

// ------------------------------------------------------------------------------------------------
// Listing

std::string Num(float pValue, int pDigits) {
    // "-0.0000" and "0.0000" are the same number in a listing.
    const float limit = 0.5f * std::pow(10.f, -static_cast<float>(pDigits));
    // With 4 digits the limit is 0.00005, so -0.00003 prints as 0.0000 without a sign, while
    // -0.00007 still prints as -0.0001.
    return fmt::format("{:.{}f}", std::abs(pValue) < limit ? 0.f : pValue, pDigits);
}
std::string Vec(const btVector3& pV, int pDigits) {
    return "(" + Num(pV.x(), pDigits) + " " + Num(pV.y(), pDigits) + " " + Num(pV.z(), pDigits) + ")";
}

// Describes a shape by its size as Bullet holds it. A capsule shows its radius and straight length
// without caps, so a pillar reads capsuleZ(0.40 1.00). Any other kind, such as a compound, becomes
// the bare word "shape" and shows up as a difference.
std::string ShapeText(const btCollisionShape* pShape) {
    if (const auto* box = dynamic_cast<const btBoxShape*>(pShape)) {
        const btVector3 h = box->getHalfExtentsWithMargin();
        return "box(" + Num(h.x(), 2) + " " + Num(h.y(), 2) + " " + Num(h.z(), 2) + ")";
    }
    if (const auto* capsule = dynamic_cast<const btCapsuleShape*>(pShape)) {
        const char* axis = capsule->getUpAxis() == 0   ? "capsuleX"
                           : capsule->getUpAxis() == 1 ? "capsule"
                                                       : "capsuleZ";
        return std::string(axis) + "(" + Num(capsule->getRadius(), 2) + " " +
               Num(2.f * capsule->getHalfHeight(), 2) + ")";
    }
    return "shape";
}

} // namespace

// Writes one line per item, in the order given. An item with neither an object nor a joint adds no
// line. A trigger's line holds just shape and position, as mass, velocity and material are left
// out for it.
std::string DumpRoom(const std::vector<DumpItem>& pItems) {
    std::string out;
    for (const DumpItem& item : pItems) {
        if (item.IsTrigger && item.Object != nullptr) {
            out += "SCENE trigger " + ShapeText(item.Object->getCollisionShape()) +
                   " p=" + Vec(item.Object->getWorldTransform().getOrigin(), 4) + "\n";
        } else if (item.Object != nullptr) {
            const btCollisionObject& o = *item.Object;
            const btRigidBody* b = btRigidBody::upcast(&o);
            const btTransform& t = o.getWorldTransform();
            // Bullet stores the inverse mass, which is 0 for bodies that forces cannot move; those
            // are listed with mass 0 instead of dividing by zero.
            const float mass = b != nullptr && b->getInvMass() > 0.f ? 1.f / b->getInvMass() : 0.f;
            const btVector3 v = b != nullptr ? b->getLinearVelocity() : btVector3(0, 0, 0);
            // The x and z columns fix the whole rotation, since y follows from them. Position and
            // velocity get four digits, directions three, so smaller deviations between the builds
            // do not count.
            out += "SCENE " + item.Name + " " + ShapeText(o.getCollisionShape()) + " m=" + Num(mass, 3) +
                   " p=" + Vec(t.getOrigin(), 4) + " x=" + Vec(t.getBasis().getColumn(0), 3) +
                   " z=" + Vec(t.getBasis().getColumn(2), 3) + " v=" + Vec(v, 4) +
                   " f=" + Num(o.getFriction(), 2) + " r=" + Num(o.getRestitution(), 2) + "\n";
        } else if (item.Joint != nullptr) {
            std::string kind, lim;
            btTransform frame = btTransform::getIdentity();
            // The joint frame is taken from body A's side and turned into world space, so two
            // builds agree even if their bodies' local axes differ. A constraint that is neither
            // kind keeps an empty kind and limit and an identity frame.
            if (const auto* cone = dynamic_cast<const btConeTwistConstraint*>(item.Joint)) {
                kind = "cone";
                frame = cone->getRigidBodyA().getWorldTransform() * cone->getAFrame();
                lim = Vec(btVector3(cone->getSwingSpan1(), cone->getSwingSpan2(), cone->getTwistSpan()), 4);
            } else if (const auto* hinge = dynamic_cast<const btHingeConstraint*>(item.Joint)) {
                kind = "hinge";
                frame = hinge->getRigidBodyA().getWorldTransform() * hinge->getAFrame();
                lim = Vec(btVector3(hinge->getLowerLimit(), hinge->getUpperLimit(), 0.f), 4);
            }
            out += "SCENE joint " + item.Name + " " + kind + " pivot=" + Vec(frame.getOrigin(), 4) +
                   " x=" + Vec(frame.getBasis().getColumn(0), 3) +
                   " z=" + Vec(frame.getBasis().getColumn(2), 3) + " lim=" + lim + "\n";
        }
    }
    return out;
}

// A file that cannot be opened gives an empty string and no error here; DiffListing then reports
// every non-empty line of the actual listing as a difference.
std::string ReferenceListing() {
    std::ifstream in(std::string(RK_SOURCE_DIR) + "/bench/physics/physics-room.scene.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares by line number without realigning, so one extra line in the middle makes the lines
// after it differ as well. The shorter text counts as empty lines at its end: three lines against
// the first two of them give 1. pFirst may be null and is left untouched when nothing differs.
int DiffListing(const std::string& pExpected, const std::string& pActual, std::string* pFirst) {
    std::istringstream a(pExpected), b(pActual);
    std::string la, lb;
    int differences = 0;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) break;
        // A getline on a stream already at its end can leave the old text in the string, so the
        // last line would otherwise be compared again.
        if (!moreA) la.clear();
        if (!moreB) lb.clear();
        if (la != lb) {
            if (differences == 0 && pFirst != nullptr) *pFirst = "expected: " + la + "\n  actual: " + lb;
            ++differences;
        }
    }
    return differences;
}

// ------------------------------------------------------------------------------------------------
// Raw Bullet

namespace {
// Replaces Bullet's default product of the two values. A box of 0.6 on the floor of 1 slides with
// 0.6, and two boxes also with 0.6 where the product would be 0.36.
btScalar MinFriction(const btCollisionObject* pA, const btCollisionObject* pB) {
    return std::min(pA->getFriction(), pB->getFriction());
}
// A box of 0.1 on the floor of 0 bounces with 0.1, where Bullet's default product would give 0.
// The sum is kept within 0 and 1.
btScalar SumRestitution(const btCollisionObject* pA, const btCollisionObject* pB) {
    return std::clamp(pA->getRestitution() + pB->getRestitution(), btScalar(0), btScalar(1));
}
// Bullet pairs two objects only when each one's mask takes the other's group, so "triggers watch
// group 1" also puts the trigger group into the masks of group 1.
constexpr int GROUP_DYNAMIC = 1, GROUP_STATIC = 2, GROUP_TRIGGER = 4;
} // namespace

// Owns the world and everything in it. Members are destroyed in reverse order, so constraints go
// before bodies, bodies before shapes, and the world before the solver, broadphase and dispatcher
// it points to. Keep that order when adding members.
struct RawRoom::Impl {
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Configuration};
    std::vector<std::unique_ptr<btCollisionShape>> Shapes;
    std::vector<std::unique_ptr<btRigidBody>> Bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> Constraints;
    std::vector<std::unique_ptr<btCollisionObject>> Triggers;
    std::vector<btRigidBody*> Capsules;
    // Sorted (trigger, body) pairs: Inside holds those of the previous step, Seen collects those
    // of the current one.
    std::vector<std::pair<const void*, const void*>> Inside, Seen;
    int StepIndex = 0;

    Impl() {
        // Room for 256 pairs up front keeps these lists from allocating during the measured steps,
        // as long as no step has more pairs.
        Inside.reserve(256);
        Seen.reserve(256);
    }
    // The objects are destroyed before the world, so they are taken out of it first. Constraints
    // leave before the bodies they refer to.
    ~Impl() {
        for (auto& c : Constraints)
            World.removeConstraint(c.get());
        for (auto& b : Bodies)
            World.removeRigidBody(b.get());
        for (auto& t : Triggers)
            World.removeCollisionObject(t.get());
    }

    // Adds a body that this struct owns and returns a plain pointer, which stays valid because the
    // vector moves owners and not bodies. A mass of 0 makes the body immovable, with zero inertia
    // and no damping set.
    btRigidBody* AddBody(btCollisionShape* pShape, float pMass, const btTransform& pPose, float pFriction,
                         float pRestitution, int pGroup, int pMask) {
        btVector3 inertia(0, 0, 0);
        if (pMass > 0.f) pShape->calculateLocalInertia(pMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(pMass, nullptr, pShape, inertia);
        info.m_startWorldTransform = pPose;
        info.m_friction = pFriction;
        info.m_restitution = pRestitution;
        if (pMass > 0.f) {
            info.m_linearDamping = 0.1f;
            info.m_angularDamping = 0.1f;
        }
        auto body = std::make_unique<btRigidBody>(info);
        World.addRigidBody(body.get(), pGroup, pMask);
        Bodies.push_back(std::move(body));
        return Bodies.back().get();
    }
    template <class S, class... A>
    S* Shape(A... pArgs) {
        // Bullet does not own collision shapes, so they are kept here until the bodies are gone.
        // One shape may serve many bodies, as the single cube does for all 60 boxes.
        Shapes.push_back(std::make_unique<S>(pArgs...));
        return static_cast<S*>(Shapes.back().get());
    }
};

// Adds statics, boxes, pillars, ragdolls and triggers in that order and records each in mItems as
// it goes, which makes the listing's order.
RawRoom::RawRoom() : mImpl(std::make_unique<Impl>()) {
    // These callbacks are Bullet globals and not settings of this world. They apply to other
    // worlds in the process too and stay set after the room is destroyed.
    gCalculateCombinedFrictionCallback = &MinFriction;
    gCalculateCombinedRestitutionCallback = &SumRestitution;
    btDiscreteDynamicsWorld& world = mImpl->World;
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const StaticBox& s : STATICS) {
        btRigidBody* b = mImpl->AddBody(mImpl->Shape<btBoxShape>(bt::ToBt(s.Half)), 0.f,
                                        btTransform(btQuaternion::getIdentity(), bt::ToBt(s.Center)), 1.f,
                                        0.f, GROUP_STATIC, GROUP_DYNAMIC);
        mItems.push_back({"static", b, nullptr, false});
    }
    btBoxShape* cube = mImpl->Shape<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f));
    Lcg lcg;
    for (const glm::vec3& p : BoxPositions()) {
        btRigidBody* b =
            mImpl->AddBody(cube, 2.f, btTransform(btQuaternion::getIdentity(), bt::ToBt(p)), 0.6f, 0.1f,
                           GROUP_DYNAMIC, GROUP_DYNAMIC | GROUP_STATIC | GROUP_TRIGGER);
        // Three separate initialisers fix the order of the draws; as arguments of one call they
        // could be evaluated in any order.
        const float vx = lcg.Next(), vy = lcg.Next(), vz = lcg.Next();
        b->setLinearVelocity(btVector3(vx, vy, vz));
        mItems.push_back({"box", b, nullptr, false});
    }
    // Bullet takes the length without caps, so the whole pillar is 1.0 + 2 * 0.4 = 1.8 high.
    btCapsuleShapeZ* pillar = mImpl->Shape<btCapsuleShapeZ>(0.4f, 1.0f);
    for (int k = 0; k < 12; ++k) {
        // The mask leaves out the static group, so pillars push boxes and ragdolls and enter
        // triggers but make no contacts with the floor or walls.
        btRigidBody* b = mImpl->AddBody(pillar, 0.f, bt::ToBt(CapsulePosition(k, 0.f), UPRIGHT), 1.f, 0.f,
                                        GROUP_DYNAMIC, GROUP_DYNAMIC | GROUP_TRIGGER);
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Step places the pillars by hand, so they must not fall asleep. This follows AddBody
        // because Bullet marks a massless body as sleeping when it is added.
        b->setActivationState(DISABLE_DEACTIVATION);
        mImpl->Capsules.push_back(b);
        mItems.push_back({"kinematic", b, nullptr, false});
    }
    for (int r = 0; r < 8; ++r) {
        const glm::vec3 pelvis = PelvisPosition(r);
        const glm::vec3 v = RagdollVelocity(pelvis);
        btRigidBody* parts[PART_COUNT];
        for (int i = 0; i < PART_COUNT; ++i) {
            const Part& part = PARTS[i];
            btCapsuleShapeZ* shape = mImpl->Shape<btCapsuleShapeZ>(part.Radius, part.Length);
            parts[i] =
                mImpl->AddBody(shape, part.Mass, bt::ToBt(pelvis + part.Offset, part.Arm ? ALONG_X : UPRIGHT),
                               1.f, 0.f, GROUP_DYNAMIC, GROUP_DYNAMIC | GROUP_STATIC | GROUP_TRIGGER);
            parts[i]->setLinearVelocity(bt::ToBt(v));
            mItems.push_back({part.Name, parts[i], nullptr, false});
        }
        for (const JointDef& j : JOINTS) {
            const btTransform frame = JointFrame(pelvis + j.Pivot, j.X, j.Z);
            btRigidBody& a = *parts[j.A];
            btRigidBody& b = *parts[j.B];
            // The same world frame is expressed in each body's own space, so both halves of the
            // joint coincide at the start and the solver has no gap to close.
            const btTransform fa = a.getWorldTransform().inverse() * frame;
            const btTransform fb = b.getWorldTransform().inverse() * frame;
            std::unique_ptr<btTypedConstraint> c;
            if (j.Cone) {
                auto cone = std::make_unique<btConeTwistConstraint>(a, b, fa, fb);
                // The arguments after the angles are Bullet's softness, bias and relaxation
                // factors. Both swing directions share one limit, so the cone is round.
                cone->setLimit(j.Swing, j.Swing, j.Twist, 0.8f, 0.3f, 1.f);
                c = std::move(cone);
            } else {
                auto hinge = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
                hinge->setLimit(j.Low, j.High, 0.9f, 0.3f, 1.f);
                c = std::move(hinge);
            }
            // The true turns off collisions between the two jointed bodies, which overlap by
            // design: the pelvis reaches 0.25 above its centre, while the spine starts at 0.2 -
            // 0.29 = -0.09.
            world.addConstraint(c.get(), true);
            mItems.push_back({j.Name, nullptr, c.get(), false});
            mImpl->Constraints.push_back(std::move(c));
        }
    }
    btBoxShape* volume = mImpl->Shape<btBoxShape>(bt::ToBt(TRIGGER_HALF));
    for (const glm::vec3& p : TRIGGERS) {
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(volume);
        t->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(p)));
        // Without contact response the volume still gets contact points, which Step reads, but
        // pushes nothing. Step also tells triggers from bodies by this flag.
        t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(t.get(), GROUP_TRIGGER, GROUP_DYNAMIC);
        mItems.push_back({"trigger", t.get(), nullptr, true});
        mImpl->Triggers.push_back(std::move(t));
    }
}

RawRoom::~RawRoom() = default;

void RawRoom::Step() {
    Impl& m = *mImpl;
    // The time at the end of the coming step, 0.02 for the first one when ROOM_STEP is 0.02.
    // Multiplying the index avoids the rounding error that a running sum would gather.
    const float t = static_cast<float>(m.StepIndex + 1) * ROOM_STEP;
    for (size_t k = 0; k < m.Capsules.size(); ++k)
        m.Capsules[k]->setWorldTransform(bt::ToBt(CapsulePosition(static_cast<int>(k), t), UPRIGHT));
    // With 0 substeps Bullet takes one step of exactly the given length and keeps no leftover time
    // for later calls.
    m.World.stepSimulation(ROOM_STEP, 0, ROOM_STEP);
    ++m.StepIndex;
    // Enter events per (trigger, body): a pair is inside while it has a point at distance <= 0.
    m.Seen.clear();
    const int manifolds = m.Dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* pm = m.Dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = pm->getBody0();
        const btCollisionObject* b = pm->getBody1();
        const bool aTrigger = !a->hasContactResponse(), bTrigger = !b->hasContactResponse();
        // Skips pairs of two ordinary bodies, which make up the normal contacts, and would skip
        // two triggers as well.
        if (aTrigger == bTrigger) continue;
        for (int k = 0; k < pm->getNumContacts(); ++k)
            if (pm->getContactPoint(k).getDistance() <= 0.f) {
                // The trigger goes first whichever side Bullet put it on, so the same pair
                // compares equal from step to step. One touching point is enough, hence the break.
                m.Seen.push_back(
                    aTrigger ? std::make_pair(static_cast<const void*>(a), static_cast<const void*>(b))
                             : std::make_pair(static_cast<const void*>(b), static_cast<const void*>(a)));
                break;
            }
    }
    // Sorting serves unique here and, after the swap, the binary search of the next step. A pair
    // with more than one manifold would otherwise count more than once.
    std::sort(m.Seen.begin(), m.Seen.end());
    m.Seen.erase(std::unique(m.Seen.begin(), m.Seen.end()), m.Seen.end());
    // Counts pairs absent from the previous step. A body that stays inside counts once; one that
    // leaves for at least a step and returns counts again.
    for (const auto& pair : m.Seen)
        if (!std::binary_search(m.Inside.begin(), m.Inside.end(), pair)) ++mTriggerEnters;
    // Swapping keeps both buffers and their capacity, so no memory is allocated or copied.
    std::swap(m.Inside, m.Seen);
}

// ------------------------------------------------------------------------------------------------
// The engine's components

namespace {

/// Drives a kinematic pillar along its circle; the pose is the one at the end of the coming step.
class CircleMover final : public Behaviour {
public:
    int Index = 0;

protected:
    void FixedUpdate() override {
        // The raw room places its pillars with the same function, so both builds move alike only
        // while fixedTime() here equals (StepIndex + 1) * ROOM_STEP there.
        transform()->SetPositionAndRotation(CapsulePosition(Index, Time::fixedTime()), UPRIGHT);
    }
};

/// Counts the enter events of a trigger volume.
class EnterCounter final : public Behaviour {
public:
    // Borrowed from the caller of BuildEngineRoom and shared by the four volumes. It is used
    // unchecked, so it must be set and must outlive the stepping.
    int* Count = nullptr;
    void OnTriggerEnter(Collider*) override { ++*Count; }
};

std::shared_ptr<const PhysicMaterial> Material(float pFriction, float pBounciness) {
    auto m = std::make_shared<PhysicMaterial>();
    m->friction = pFriction;
    m->bounciness = pBounciness;
    return m;
}

// Both drags equal the 0.1 damping that AddBody gives to bodies with mass in the raw room.
Rigidbody* AddRigidbody(GameObject* pObject, float pMass) {
    auto* body = pObject->AddComponent<Rigidbody>();
    body->SetMass(pMass);
    body->SetDrag(0.1f);
    body->SetAngularDrag(0.1f);
    return body;
}

} // namespace

// Creates the scene as game objects and returns borrowed Bullet pointers for DumpRoom, valid only
// while those objects live. The list has 5 statics, 60 boxes, 12 pillars, 8 * (11 + 10) ragdoll
// entries and 4 triggers, 249 in all.
std::vector<DumpItem> BuildEngineRoom(int* pTriggerEnters) {
    std::vector<DumpItem> items;
    std::vector<std::pair<std::string, Rigidbody*>> bodies;
    std::vector<Collider*> statics;
    const auto solid = Material(1.f, 0.f);
    for (const StaticBox& s : STATICS) {
        GameObject* go = GameObject::Create("static");
        go->transform()->SetPosition(s.Center);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(s.Half * 2.f);
        box->SetMaterial(solid);
        statics.push_back(box);
    }
    const auto boxMaterial = Material(0.6f, 0.1f);
    Lcg lcg;
    std::vector<std::pair<Rigidbody*, glm::vec3>> velocities;
    for (const glm::vec3& p : BoxPositions()) {
        GameObject* go = GameObject::Create("box");
        go->transform()->SetPosition(p);
        Rigidbody* body = AddRigidbody(go, 2.f);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(glm::vec3(0.5f));
        box->SetMaterial(boxMaterial);
        // Same sequence and order of draws as in RawRoom, so box n starts with the same velocity
        // in both builds.
        const float vx = lcg.Next(), vy = lcg.Next(), vz = lcg.Next();
        body->SetVelocity({vx, vy, vz});
        bodies.emplace_back("box", body);
    }
    for (int k = 0; k < 12; ++k) {
        GameObject* go = GameObject::Create("kinematic");
        go->transform()->SetPositionAndRotation(CapsulePosition(k, 0.f), UPRIGHT);
        Rigidbody* body = AddRigidbody(go, 1.f);
        body->SetIsKinematic(true);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetDirection(2);
        capsule->SetRadius(0.4f);
        // This height includes the caps: 1.0 + 2 * 0.4, matching the raw pillar.
        capsule->SetHeight(1.8f);
        capsule->SetMaterial(solid);
        go->AddComponent<CircleMover>()->Index = k;
        bodies.emplace_back("kinematic", body);
    }
    std::vector<std::pair<std::string, Joint*>> joints;
    // Holds the number of bodies gathered once each ragdoll is complete: 60 + 12 + 11 = 83 for the
    // first, then 94, and so on up to 160.
    std::vector<size_t> ragdollEnds;
    for (int r = 0; r < 8; ++r) {
        const glm::vec3 pelvis = PelvisPosition(r);
        const glm::vec3 v = RagdollVelocity(pelvis);
        GameObject* parts[PART_COUNT];
        Rigidbody* partBodies[PART_COUNT];
        for (int i = 0; i < PART_COUNT; ++i) {
            const Part& part = PARTS[i];
            // Bones are nested as a character's are, so the write-back order matters.
            GameObject* go = GameObject::Create(part.Name);
            if (part.Parent >= 0) go->transform()->SetParent(parts[part.Parent]->transform(), false);
            // The world pose is set after parenting, so the part ends up at its place from the
            // table whatever its parent's pose is.
            go->transform()->SetPositionAndRotation(pelvis + part.Offset, part.Arm ? ALONG_X : UPRIGHT);
            parts[i] = go;
            partBodies[i] = AddRigidbody(go, part.Mass);
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetDirection(2);
            capsule->SetRadius(part.Radius);
            capsule->SetHeight(part.Length + 2.f * part.Radius);
            capsule->SetMaterial(solid);
            partBodies[i]->SetVelocity(v);
            bodies.emplace_back(part.Name, partBodies[i]);
        }
        for (const JointDef& j : JOINTS) {
            // The joint component sits on the child and names the parent as connected body, so all
            // parts must exist before this loop starts.
            GameObject* child = parts[j.B];
            const Transform* t = child->transform();
            // Turns the world directions of JOINTS into the child's own axes. For the neck, the
            // head is upright, so world (0, 1, 0) becomes local (0, 0, 1).
            const glm::quat toLocal = glm::inverse(t->rotation());
            Joint* joint = nullptr;
            if (j.Cone) {
                auto* cone = child->AddComponent<CharacterJoint>();
                cone->Axis = toLocal * j.X;
                cone->SwingAxis = toLocal * j.Z;
                // The table is in radians and the components take degrees, so the spine's PI / 6
                // becomes 30. The twist limit is spread evenly to both sides.
                cone->Swing1Limit = cone->Swing2Limit = glm::degrees(j.Swing);
                cone->LowTwistLimit = -glm::degrees(j.Twist);
                cone->HighTwistLimit = glm::degrees(j.Twist);
                joint = cone;
            } else {
                auto* hinge = child->AddComponent<HingeJoint>();
                // The main axis is Z here but X for the cone above, following the axis each kind
                // of Bullet joint turns about.
                hinge->Axis = toLocal * j.Z;
                hinge->SecondaryAxis = toLocal * j.X;
                hinge->UseLimits = true;
                hinge->Limits = {glm::degrees(j.Low), glm::degrees(j.High)};
                joint = hinge;
            }
            // The pivot in the child's own space: the neck lies 0.12 below the head's centre,
            // which is (0, 0, -0.12) in the upright capsule's axes.
            joint->Anchor = t->InverseTransformPoint(pelvis + j.Pivot);
            joint->ConnectedBody = partBodies[j.A];
            joints.emplace_back(j.Name, joint);
        }
        ragdollEnds.push_back(bodies.size());
    }
    std::vector<Collider*> triggers;
    for (const glm::vec3& p : TRIGGERS) {
        GameObject* go = GameObject::Create("trigger");
        go->transform()->SetPosition(p);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(TRIGGER_HALF * 2.f);
        box->SetIsTrigger(true);
        go->AddComponent<EnterCounter>()->Count = pTriggerEnters;
        triggers.push_back(box);
    }
    // Must come before the Bullet pointers are handed out, because DumpRoom reads poses from the
    // Bullet objects and not from the transforms set above.
    Physics::SyncTransforms();

    // The listing: statics, boxes, pillars, then each ragdoll's parts and joints, then the triggers.
    // Static colliders stand alone in Bullet: their own object carries pose, shape and friction.
    for (Collider* c : statics)
        items.push_back({"static", c->bulletObject(), nullptr, false});
    size_t joint = 0;
    size_t ragdoll = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const auto& [name, body] = bodies[i];
        items.push_back({name, body->bulletBody(), nullptr, false});
        // After the last body of a ragdoll its ten joints follow: at i = 82 those numbered 0 to 9,
        // at i = 93 those from 10 to 19. The raw room lists them the same way, and DiffListing
        // depends on it.
        if (ragdoll < ragdollEnds.size() && i + 1 == ragdollEnds[ragdoll]) {
            for (size_t k = 0; k < std::size(JOINTS); ++k, ++joint)
                items.push_back(
                    {joints[joint].first, nullptr, joints[joint].second->bulletConstraint(), false});
            ++ragdoll;
        }
    }
    for (Collider* t : triggers)
        items.push_back({"trigger", t->bulletObject(), nullptr, true});
    return items;
}

} // namespace rk::bench
