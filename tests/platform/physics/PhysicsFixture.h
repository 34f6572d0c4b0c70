/*
 * Gives the physics tests a small engine, short helpers for building scenes and a probe that
 * records events. The fixture creates the engine before each test body and destroys it afterwards,
 * and the helpers add objects to the scene in between. Tests move time forward with Steps and then
 * read what a PhysicsProbe has collected. Helpers return plain pointers that the tests use without
 * freeing them, and these are of no use once the engine is replaced.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rk::test {

/// Counts the physics events a behaviour receives and remembers the last collision.
class PhysicsProbe : public Behaviour {
public:
    int TriggerEnters = 0, TriggerStays = 0, TriggerExits = 0;
    int CollisionEnters = 0, CollisionExits = 0;
    // Written by the three trigger events and by collision exit. Collision enter leaves it alone
    // and fills LastEnter instead.
    Collider* LastOther = nullptr;
    // A copy, so it can be read after the callback has returned; the object and collider pointers
    // inside it do not keep their targets alive.
    Collision LastEnter;

    void OnTriggerEnter(Collider* pOther) override {
        ++TriggerEnters;
        LastOther = pOther;
    }
    void OnTriggerStay(Collider* pOther) override {
        ++TriggerStays;
        LastOther = pOther;
    }
    void OnTriggerExit(Collider* pOther) override {
        ++TriggerExits;
        LastOther = pOther;
    }
    void OnCollisionEnter(const Collision& pCollision) override {
        ++CollisionEnters;
        LastEnter = pCollision;
    }
    void OnCollisionExit(const Collision& pCollision) override {
        ++CollisionExits;
        LastOther = pCollision.collider;
    }
    // Sums all five counters, so comparing it with zero proves that no event of either kind
    // arrived.
    int Total() const {
        return TriggerEnters + TriggerStays + TriggerExits + CollisionEnters + CollisionExits;
    }
};

/// A fresh headless engine per test with one physics step per frame (fixed step = frame = 1/60 s).
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float STEP = 1.f / 60.f;

    PhysicsTest() {
        mEngine = std::make_unique<Engine>();
        // Set after the engine is built; a test that replaces mEngine repeats both steps in this
        // order.
        Time::SetFixedDeltaTime(STEP);
    }
    ~PhysicsTest() override { mEngine.reset(); }

    // Dereferences the current world unchecked, so call it while an engine is alive.
    PhysicsWorld& World() { return *PhysicsWorld::Current(); }
    /// Runs whole frames, one physics step each.
    void Steps(int pCount) { mEngine->StepFrames(pCount); }

    static GameObject* Make(const std::string& pName, const glm::vec3& pPosition,
                            GameObject* pParent = nullptr) {
        GameObject* go = GameObject::Create(pName);
        if (pParent != nullptr) go->transform()->SetParent(pParent->transform(), false);
        // The position is set after parenting, so it is applied with the parent already in place.
        go->transform()->SetPosition(pPosition);
        return go;
    }
    // pSize is the full edge length: a box of size 1 centred at x = 5 has its near face at 4.5.
    static BoxCollider* AddBox(GameObject* pObject, const glm::vec3& pSize, bool pTrigger = false) {
        auto* box = pObject->AddComponent<BoxCollider>();
        box->SetSize(pSize);
        box->SetIsTrigger(pTrigger);
        return box;
    }
    static SphereCollider* AddSphere(GameObject* pObject, float pRadius, bool pTrigger = false) {
        auto* sphere = pObject->AddComponent<SphereCollider>();
        sphere->SetRadius(pRadius);
        sphere->SetIsTrigger(pTrigger);
        return sphere;
    }
    // Mind the two flags in a row: AddBody(o, false, false) gives a dynamic body that does not
    // fall.
    static Rigidbody* AddBody(GameObject* pObject, bool pKinematic, bool pGravity = true, float pMass = 1.f) {
        auto* body = pObject->AddComponent<Rigidbody>();
        body->SetIsKinematic(pKinematic);
        body->SetUseGravity(pGravity);
        body->SetMass(pMass);
        return body;
    }
    /// A static floor whose top is at y = 0.
    static GameObject* MakeFloor() {
        // The centre at -0.5 plus half the height of 1 puts the top at 0. The floor gets no
        // Rigidbody, which is what makes it static and why collisions with it report a null
        // rigidbody.
        GameObject* floor = Make("Floor", {0.f, -0.5f, 0.f});
        AddBox(floor, {40.f, 1.f, 40.f});
        return floor;
    }

    // Open to the tests, which may swap in a fresh engine between cases.
    std::unique_ptr<Engine> mEngine;
};

} // namespace rk::test
