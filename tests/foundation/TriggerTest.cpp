/*
 * Checks that the Trigger relay turns physics overlaps into its three callbacks, and when it stays
 * quiet. A kinematic visitor is teleported into and out of a trigger box, the physics is stepped,
 * and the callbacks append strings such as "enter:Visitor" to a shared log that the tests compare.
 * Nothing is logged until Subscribe has run, so it has to precede the visit being recorded.
 */
#include "platform/physics/PhysicsFixture.h"

#include "foundation/Trigger.h"

namespace rk::test {
namespace {

/// A room's entrance: a trigger volume with a Trigger relay, and a kinematic visitor.
class TriggerTest : public PhysicsTest {
protected:
    TriggerTest() {
        mVolume = Make("Entrance", {0.f, 0.f, 0.f});
        AddBox(mVolume, {2.f, 2.f, 2.f}, true);
        mTrigger = mVolume->AddComponent<::Trigger>();
        mVisitor = Make("Visitor", {-5.f, 0.f, 0.f});
        AddBody(mVisitor, true);
        AddSphere(mVisitor, 0.3f);
        // One step with the visitor still outside, so the simulation has seen the two apart before
        // a test moves it in.
        Steps(1);
    }
    void Subscribe() {
        mTrigger->onTriggerEnter = [this](GameObject* pOther) { mSeen.push_back("enter:" + pOther->name()); };
        mTrigger->onTriggerStay = [this](GameObject* pOther) { mSeen.push_back("stay:" + pOther->name()); };
        mTrigger->onTriggerExit = [this](GameObject* pOther) { mSeen.push_back("exit:" + pOther->name()); };
    }
    // The first step inside gives the enter, each further one a stay, and the step after leaving
    // the exit: Visit(3) logs enter, stay, stay, exit, and Visit(1) has no stay.
    void Visit(int pStepsInside) {
        mVisitor->transform()->SetPosition({0.f, 0.f, 0.f});
        Steps(pStepsInside);
        mVisitor->transform()->SetPosition({5.f, 0.f, 0.f});
        Steps(1);
    }

    GameObject* mVolume = nullptr;
    ::Trigger* mTrigger = nullptr;
    GameObject* mVisitor = nullptr;
    std::vector<std::string> mSeen;
};

TEST_F(TriggerTest, RelaysEnterStayAndExitWithTheOtherObject) {
    Subscribe();
    Visit(3);
    EXPECT_EQ(mSeen,
              (std::vector<std::string>{"enter:Visitor", "stay:Visitor", "stay:Visitor", "exit:Visitor"}));
}

TEST_F(TriggerTest, DisabledRelayRaisesNothingEvenForWhatStaysInside) {
    Subscribe();
    mVisitor->transform()->SetPosition({0.f, 0.f, 0.f});
    Steps(2);
    ASSERT_EQ(mSeen.size(), 2u);
    mTrigger->IsEnabled = false;
    Steps(3);
    mVisitor->transform()->SetPosition({5.f, 0.f, 0.f});
    Steps(1);
    EXPECT_EQ(mSeen.size(), 2u) << "no stay and no exit while switched off";
    // The visitor left while the relay was off, and that exit is not delivered late: the new visit
    // adds just its enter and exit, taking the log from 2 to 4.
    mTrigger->IsEnabled = true;
    Visit(1);
    EXPECT_EQ(mSeen.back(), "exit:Visitor");
    EXPECT_EQ(mSeen.size(), 4u);
}

TEST_F(TriggerTest, EmptyCallbacksAreSkipped) {
    struct Case {
        const char* Left;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"enter", {"stay:Visitor", "exit:Visitor"}},
        {"stay", {"enter:Visitor", "exit:Visitor"}},
        {"exit", {"enter:Visitor", "stay:Visitor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Left);
        mSeen.clear();
        // Assigns all three callbacks again, which restores the one the previous case emptied.
        Subscribe();
        const std::string left = c.Left;
        if (left == "enter") mTrigger->onTriggerEnter = nullptr;
        if (left == "stay") mTrigger->onTriggerStay = nullptr;
        if (left == "exit") mTrigger->onTriggerExit = nullptr;
        Visit(2);
        EXPECT_EQ(mSeen, c.Expected);
        mVisitor->transform()->SetPosition({-5.f, 0.f, 0.f});
        Steps(1);
    }
}

TEST_F(TriggerTest, DisabledComponentStillRelaysWhileIsEnabledIsOn) {
    // The relay's switch is IsEnabled; the component's own enabled flag does not mute physics events.
    Subscribe();
    mTrigger->SetEnabled(false);
    Visit(1);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"enter:Visitor", "exit:Visitor"}));
}

} // namespace
} // namespace rk::test
