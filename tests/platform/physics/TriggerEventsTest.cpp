#include "PhysicsFixture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rk::test {
namespace {

/// A static trigger box (2 m) at the origin and a kinematic ball that the test moves through it.
class TriggerEventsTest : public PhysicsTest {
protected:
    TriggerEventsTest() {
        mVolume = Make("Volume", {0.f, 0.f, 0.f});
        mVolumeCollider = AddBox(mVolume, {2.f, 2.f, 2.f}, true);
        mVolumeProbe = mVolume->AddComponent<PhysicsProbe>();
        mMover = Make("Mover", {-5.f, 0.f, 0.f});
        mMoverBody = AddBody(mMover, true);
        mMoverCollider = AddSphere(mMover, 0.25f);
        mMoverProbe = mMover->AddComponent<PhysicsProbe>();
        Steps(2);
    }
    void MoveTo(float pX) { mMover->transform()->SetPosition({pX, 0.f, 0.f}); }

public: // the tables of cases reach these through a reference
    GameObject* mVolume = nullptr;
    BoxCollider* mVolumeCollider = nullptr;
    PhysicsProbe* mVolumeProbe = nullptr;
    GameObject* mMover = nullptr;
    Rigidbody* mMoverBody = nullptr;
    SphereCollider* mMoverCollider = nullptr;
    PhysicsProbe* mMoverProbe = nullptr;
};

TEST_F(TriggerEventsTest, EnterOnceStayEachStepExitOnLeave) {
    EXPECT_EQ(mVolumeProbe->Total(), 0) << "nothing touches yet";
    MoveTo(0.f);
    Steps(1);
    for (PhysicsProbe* probe : {mVolumeProbe, mMoverProbe}) {
        EXPECT_EQ(probe->TriggerEnters, 1);
        EXPECT_EQ(probe->TriggerStays, 0);
    }
    EXPECT_EQ(mVolumeProbe->LastOther, mMoverCollider);
    EXPECT_EQ(mMoverProbe->LastOther, mVolumeCollider);
    for (int step = 1; step <= 5; ++step) {
        // Moving inside the volume is still staying.
        MoveTo(0.1f * static_cast<float>(step));
        Steps(1);
        EXPECT_EQ(mVolumeProbe->TriggerStays, step);
        EXPECT_EQ(mMoverProbe->TriggerStays, step);
    }
    MoveTo(5.f);
    Steps(1);
    for (PhysicsProbe* probe : {mVolumeProbe, mMoverProbe}) {
        EXPECT_EQ(probe->TriggerEnters, 1);
        EXPECT_EQ(probe->TriggerStays, 5);
        EXPECT_EQ(probe->TriggerExits, 1);
        EXPECT_EQ(probe->CollisionEnters, 0) << "a trigger never collides";
    }
    Steps(3);
    EXPECT_EQ(mVolumeProbe->Total(), 7) << "nothing more once apart";
}

// The behaviours an event reaches are those on the object when the event starts out, in order: one
// destroyed by an earlier callback is skipped, one added by a callback hears from the next event on,
// and a callback that destroys the object ends the pass.
TEST_F(TriggerEventsTest, CallbacksChangingTheListenersAreFollowed) {
    /// Runs pAction on its first Enter or Stay.
    class Meddler : public Behaviour {
    public:
        std::function<void()> Action;
        void OnTriggerEnter(Collider*) override { Run(); }
        void OnTriggerStay(Collider*) override { Run(); }

    private:
        void Run() {
            if (auto action = std::move(Action)) action();
        }
    };
    PhysicsProbe* victim = nullptr;
    PhysicsProbe* late = nullptr;
    auto* first = mMover->AddComponent<Meddler>();
    victim = mMover->AddComponent<PhysicsProbe>();
    first->Action = [&]() {
        Object::DestroyImmediate(victim);
        victim = nullptr;
        late = mMover->AddComponent<PhysicsProbe>();
    };
    MoveTo(0.f);
    Steps(1);
    EXPECT_EQ(victim, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->Total(), 0) << "added during the Enter, it does not hear it";
    EXPECT_EQ(mMoverProbe->TriggerEnters, 1) << "the behaviour before them heard it";
    Steps(1);
    EXPECT_EQ(late->TriggerStays, 1) << "but hears the next Stay";
    EXPECT_EQ(mMoverProbe->TriggerStays, 1);

    // Gone with its object in the middle of a Stay: the behaviours after it hear nothing more.
    mMover->AddComponent<Meddler>()->Action = [this]() { Object::DestroyImmediate(mMover); };
    bool afterHeard = false;
    mMover->AddComponent<Meddler>()->Action = [&afterHeard]() { afterHeard = true; };
    // The side with the lower collider id hears an event first.
    const int volumeStays = mVolumeProbe->TriggerStays +
                            (mVolumeCollider->GetInstanceID() < mMoverCollider->GetInstanceID() ? 1 : 0);
    Steps(1);
    EXPECT_FALSE(afterHeard);
    EXPECT_EQ(mVolumeProbe->TriggerStays, volumeStays) << "the volume hears the Stay only if it goes first";
    EXPECT_EQ(mVolumeProbe->TriggerExits, 1) << "and the exit of the destroyed mover either way";
    Steps(2);
    EXPECT_EQ(mVolumeProbe->TriggerStays, volumeStays);
}

TEST_F(TriggerEventsTest, LeavingTheWorldRaisesExitAndComingBackEntersAgain) {
    struct Case {
        const char* What;
        std::function<void(TriggerEventsTest&, bool)> Switch; // false: off, true: back on
    };
    const Case cases[] = {
        {"mover collider disabled", [](TriggerEventsTest& t, bool on) { t.mMoverCollider->SetEnabled(on); }},
        {"mover object deactivated", [](TriggerEventsTest& t, bool on) { t.mMover->SetActive(on); }},
        {"volume collider disabled",
         [](TriggerEventsTest& t, bool on) { t.mVolumeCollider->SetEnabled(on); }},
        {"volume object deactivated", [](TriggerEventsTest& t, bool on) { t.mVolume->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MoveTo(0.f);
        Steps(2);
        const int enters = mVolumeProbe->TriggerEnters;
        const int exits = mVolumeProbe->TriggerExits;
        c.Switch(*this, false);
        // Raised at once, on both sides, before any further step.
        EXPECT_EQ(mVolumeProbe->TriggerExits, exits + 1);
        EXPECT_EQ(mMoverProbe->TriggerExits, exits + 1);
        Steps(3);
        EXPECT_EQ(mVolumeProbe->TriggerExits, exits + 1) << "no second exit";
        EXPECT_EQ(mVolumeProbe->TriggerEnters, enters) << "nothing while out of the world";
        c.Switch(*this, true);
        Steps(1);
        EXPECT_EQ(mVolumeProbe->TriggerEnters, enters + 1) << "back in: overlaps enter again";
        EXPECT_EQ(mMoverProbe->TriggerEnters, enters + 1);
        MoveTo(-5.f);
        Steps(1);
    }
}

TEST_F(TriggerEventsTest, DestroyingTheMoverRaisesExitOnTheVolume) {
    MoveTo(0.f);
    Steps(2);
    Object::Destroy(mMover);
    Steps(1); // the destruction happens at the end of this frame
    EXPECT_EQ(mVolumeProbe->TriggerExits, 1);
    Steps(2);
    EXPECT_EQ(mVolumeProbe->TriggerExits, 1);
    EXPECT_EQ(mVolumeProbe->TriggerEnters, 1);
}

/// Disables a collider the first time its object hears a trigger exit.
class DisableOnExit : public Behaviour {
public:
    Collider* Target = nullptr;
    void OnTriggerExit(Collider*) override {
        if (Target != nullptr) Target->SetEnabled(false);
        Target = nullptr;
    }
};

TEST_F(TriggerEventsTest, ExitsOfARemovalRaisedInsideAnotherRemovalAllArrive) {
    // The mover sits in two volumes beside a second mover; switching the first volume off sends
    // exits to both movers, and the first mover's handler switches itself off, which sends the
    // second volume's exit from inside the first removal.
    GameObject* other = Make("Other", {0.5f, 0.f, 0.f});
    AddBody(other, true);
    AddSphere(other, 0.25f);
    auto* otherProbe = other->AddComponent<PhysicsProbe>();
    GameObject* second = Make("Second", {-0.5f, 0.f, 0.f});
    AddBox(second, {1.f, 1.f, 1.f}, true);
    auto* secondProbe = second->AddComponent<PhysicsProbe>();
    mMover->AddComponent<DisableOnExit>()->Target = mMoverCollider;
    MoveTo(-0.3f);
    Steps(2);
    ASSERT_EQ(mMoverProbe->TriggerEnters, 2);
    ASSERT_EQ(otherProbe->TriggerEnters, 1);

    mVolumeCollider->SetEnabled(false);
    EXPECT_EQ(mMoverProbe->TriggerExits, 2) << "the first volume's exit, then the second's";
    EXPECT_EQ(secondProbe->TriggerExits, 1);
    EXPECT_EQ(otherProbe->TriggerExits, 1) << "the removal's own exits go on after the nested one";
    EXPECT_EQ(mVolumeProbe->TriggerExits, 2);
    Steps(2);
    EXPECT_EQ(mMoverProbe->TriggerExits, 2);
    EXPECT_EQ(otherProbe->TriggerExits, 1);
}

TEST_F(TriggerEventsTest, ChildVolumeOfAKinematicBodyNotifiesBothObjectsAndSeesKinematicBodies) {
    // The player's kick volume: a trigger child of the player's kinematic body; the enemy is kinematic too.
    GameObject* player = Make("Player", {0.f, 5.f, 0.f});
    AddBody(player, true);
    auto* playerProbe = player->AddComponent<PhysicsProbe>();
    GameObject* kick = Make("Kick", {0.f, 0.f, 1.f}, player);
    kick->transform()->SetLocalPosition({0.f, 0.f, 1.f});
    AddBox(kick, {1.f, 1.f, 1.f}, true);
    auto* kickProbe = kick->AddComponent<PhysicsProbe>();
    GameObject* enemy = Make("Enemy", {0.f, 5.f, 4.f});
    AddBody(enemy, true);
    auto* enemyBody = AddBox(enemy, {0.5f, 0.5f, 0.5f});
    auto* enemyProbe = enemy->AddComponent<PhysicsProbe>();
    Steps(1);
    EXPECT_EQ(kickProbe->TriggerEnters, 0);
    enemy->transform()->SetPosition({0.f, 5.f, 1.2f});
    Steps(1);
    EXPECT_EQ(kickProbe->TriggerEnters, 1);
    EXPECT_EQ(playerProbe->TriggerEnters, 1) << "the body's object hears its child volume";
    EXPECT_EQ(enemyProbe->TriggerEnters, 1);
    EXPECT_EQ(kickProbe->LastOther, enemyBody);
    EXPECT_EQ(playerProbe->CollisionEnters + enemyProbe->CollisionEnters, 0)
        << "kinematic bodies never collide";
    // The volume moves with its body.
    player->transform()->SetPosition({0.f, 5.f, -3.f});
    Steps(1);
    EXPECT_EQ(kickProbe->TriggerExits, 1);
}

/// Logs "receiver>other:Enter" and ":Exit" and runs a one-shot hook in its first OnTriggerEnter.
class PairProbe : public Behaviour {
public:
    static std::vector<std::string>& Log() {
        static std::vector<std::string> sLog;
        return sLog;
    }
    std::function<void(PairProbe&, Collider*)> DelFirstEnter;
    std::string Label; // the object's name when empty

    void OnTriggerEnter(Collider* pOther) override {
        Log().push_back(Key(pOther) + ":Enter");
        // Moved out first: the hook may destroy this probe.
        if (auto hook = std::move(DelFirstEnter)) {
            DelFirstEnter = nullptr;
            hook(*this, pOther);
        }
    }
    void OnTriggerExit(Collider* pOther) override { Log().push_back(Key(pOther) + ":Exit"); }

private:
    std::string Key(const Collider* pOther) const {
        return (Label.empty() ? name() : Label) + ">" + pOther->name();
    }
};

// Two movers enter a trigger volume in the same step and one OnTriggerEnter ends contacts (its own
// object, the volume or the other mover deactivated or destroyed) while the step's other enters are
// still queued. Each receiver must see enter and exit alternate for each collider it meets, starting
// with an enter and ending with an exit once everything has moved apart; that holds for every
// behaviour of the receiver, including one after the behaviour whose callback ended the contact.
TEST_F(PhysicsTest, TriggerEnterAndExitStayPairedWhenAnEnterCallbackEndsContacts) {
    struct Trio {
        Ref<GameObject> Volume, MoverA, MoverB;
        GameObject* OtherMover(const GameObject* pMover) const {
            return pMover == MoverA.Get() ? MoverB.Get() : MoverA.Get();
        }
    };
    using Act = std::function<void(Trio&, PairProbe&, Collider*)>;
    struct Case {
        const char* What;
        bool OnVolume; // the hook sits on the volume, else on both movers (the first enter runs it)
        Act Run;
    };
    const Case cases[] = {
        {"volume deactivates itself", true,
         [](Trio& t, PairProbe&, Collider*) { t.Volume->SetActive(false); }},
        {"volume destroys itself", true,
         [](Trio& t, PairProbe&, Collider*) { Object::DestroyImmediate(t.Volume.Get()); }},
        {"volume disables its collider", true,
         [](Trio& t, PairProbe&, Collider*) { t.Volume->GetComponent<Collider>()->SetEnabled(false); }},
        {"volume deactivates the mover it met", true,
         [](Trio&, PairProbe&, Collider* pOther) { pOther->gameObject()->SetActive(false); }},
        {"volume deactivates the mover still queued", true,
         [](Trio& t, PairProbe&, Collider* pOther) { t.OtherMover(pOther->gameObject())->SetActive(false); }},
        {"volume destroys the mover still queued", true,
         [](Trio& t, PairProbe&, Collider* pOther) {
             Object::DestroyImmediate(t.OtherMover(pOther->gameObject()));
         }},
        {"mover deactivates the volume", false,
         [](Trio& t, PairProbe&, Collider*) { t.Volume->SetActive(false); }},
        {"mover destroys the volume", false,
         [](Trio& t, PairProbe&, Collider*) { Object::DestroyImmediate(t.Volume.Get()); }},
        {"mover destroys itself", false,
         [](Trio&, PairProbe& pSelf, Collider*) { Object::DestroyImmediate(pSelf.gameObject()); }},
        {"mover deactivates the other mover", false,
         [](Trio& t, PairProbe& pSelf, Collider*) { t.OtherMover(pSelf.gameObject())->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        Time::SetFixedDeltaTime(STEP);
        PairProbe::Log().clear();
        Trio t;
        t.Volume = Make("Volume", {0.f, 0.f, 0.f});
        AddBox(t.Volume.Get(), {2.f, 2.f, 2.f}, true);
        t.MoverA = Make("MoverA", {-5.f, 0.f, 0.f});
        t.MoverB = Make("MoverB", {5.f, 0.f, 0.f});
        bool fired = false;
        auto hook = [&t, &fired, run = c.Run](PairProbe& pSelf, Collider* pOther) {
            if (fired) return;
            fired = true;
            run(t, pSelf, pOther);
        };
        auto* volumeProbe = t.Volume->AddComponent<PairProbe>();
        if (c.OnVolume) volumeProbe->DelFirstEnter = hook;
        // A second listener after the one whose callback ends the contact.
        t.Volume->AddComponent<PairProbe>()->Label = "Volume2";
        for (GameObject* mover : {t.MoverA.Get(), t.MoverB.Get()}) {
            AddBody(mover, true);
            AddSphere(mover, 0.25f);
            auto* moverProbe = mover->AddComponent<PairProbe>();
            if (!c.OnVolume) moverProbe->DelFirstEnter = hook;
        }
        Steps(2);
        t.MoverA->transform()->SetPosition({-0.5f, 0.f, 0.f});
        t.MoverB->transform()->SetPosition({0.5f, 0.f, 0.f});
        Steps(3);
        EXPECT_TRUE(fired);
        // Everything moves apart, then whatever was switched off comes back far from the rest.
        if (t.MoverA) t.MoverA->transform()->SetPosition({-20.f, 0.f, 0.f});
        if (t.MoverB) t.MoverB->transform()->SetPosition({20.f, 0.f, 0.f});
        Steps(2);
        for (GameObject* go : {t.Volume.Get(), t.MoverA.Get(), t.MoverB.Get()})
            if (go != nullptr) go->SetActive(true);
        if (t.Volume) t.Volume->GetComponent<Collider>()->SetEnabled(true);
        Steps(2);

        std::map<std::string, int> open;
        for (const std::string& e : PairProbe::Log()) {
            const size_t colon = e.rfind(':');
            int& inside = open[e.substr(0, colon)];
            inside += e.substr(colon + 1) == "Enter" ? 1 : -1;
            EXPECT_TRUE(inside == 0 || inside == 1) << e << " breaks the pairing";
        }
        for (const auto& [pair, inside] : open)
            EXPECT_EQ(inside, 0) << pair << " entered without an exit";
        mEngine.reset(); // the hooks hold this scope's locals
    }
}

TEST_F(TriggerEventsTest, StaticGeometryInAStaticVolumeRaisesNothing) {
    GameObject* wall = Make("Wall", {0.f, 0.f, 0.f});
    AddBox(wall, {0.5f, 0.5f, 0.5f});
    auto* wallProbe = wall->AddComponent<PhysicsProbe>();
    Steps(3);
    EXPECT_EQ(wallProbe->Total(), 0);
    EXPECT_EQ(mVolumeProbe->Total(), 0);
}

} // namespace
} // namespace rk::test
