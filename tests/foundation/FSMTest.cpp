/*
 * Drives state machines through their public calls and checks which callbacks their states get,
 * and in what order. The journal states append one line per callback to the master they work for,
 * so a single vector comparison covers the callbacks, their order and the class the machine called
 * current at that moment. The other classes cover a change made from inside a step, lookup by name
 * and types the machine must refuse. Construction counters are static and run on across tests, so
 * the tests compare differences, not totals.
 */
#include "foundation/FSM.h"
#include "foundation/BaseState.h"

#include "platform/core/Log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

/// A master that records what its states did.
struct FsmMaster {
    std::vector<std::string> Journal;
    // Addresses of the entered objects in order of entry. They are untyped because states of
    // different classes share the list; equal addresses show that an object was reused.
    std::vector<const void*> Entered;
};

struct OtherMaster {};

/// Writes every callback into the master's journal, with the machine's current state at that moment.
class JournalState : public BaseState<FsmMaster> {
public:
    // Uses the argument rather than mMaster. The line shows the class that is current while the
    // entry still runs, which is the one being left: going from FsmIdle to FsmWalk writes
    // "FsmWalk.Enter(current=FsmIdle)", and a first entry leaves the name empty.
    void EnterState(FsmMaster* pMaster) override {
        BaseState::EnterState(pMaster);
        ++Visits;
        pMaster->Entered.push_back(this);
        pMaster->Journal.push_back(fmt::format("{}.Enter(current={})", Label(), mFSM->CurrentState().Name()));
    }
    // Despite its name, pLastState is the class about to be entered: leaving FsmIdle for FsmWalk
    // writes "FsmIdle.Exit(FsmWalk)".
    void ExitState(StateType pLastState) override {
        BaseState::ExitState(pLastState);
        mMaster->Journal.push_back(fmt::format("{}.Exit({})", Label(), pLastState.Name()));
    }
    void ExecuteState(float pDeltaTime) override {
        BaseState::ExecuteState(pDeltaTime);
        mMaster->Journal.push_back(fmt::format("{}.Execute({})", Label(), pDeltaTime));
    }
    // Runs before the state has ever been entered, so it writes through the argument. It does read
    // mFSM, which must therefore be set before a machine prepares a state.
    void PrepareState(FsmMaster* pMaster) override {
        pMaster->Journal.push_back(
            fmt::format("{}.Prepare(current={})", Label(), mFSM->CurrentState().Name()));
    }

    // Counts the entries of this one object, so a value of 2 shows that the second visit did not
    // get a new one.
    int Visits = 0;

protected:
    // Being pure, it keeps JournalState abstract; the test of unusable classes needs that for its
    // case of a state that cannot be created.
    virtual const char* Label() const = 0;
};

class FsmIdle final : public JournalState {
public:
    FsmIdle() { ++sConstructed; }
    static inline int sConstructed = 0;

protected:
    const char* Label() const override { return "FsmIdle"; }
};

class FsmWalk final : public JournalState {
protected:
    const char* Label() const override { return "FsmWalk"; }
};

/// Leaves for FsmIdle from inside its own step.
class FsmHop final : public JournalState {
public:
    // Writes its own line before asking for the change, so the Execute line stands ahead of the
    // Exit and Enter lines the change adds. Swapping the two calls would alter the order the test
    // expects.
    void ExecuteState(float pDeltaTime) override {
        JournalState::ExecuteState(pDeltaTime);
        ChangeState<FsmIdle>();
    }

protected:
    const char* Label() const override { return "FsmHop"; }
};

/// Known only by name until a machine asks for it.
class FsmRegistered final : public JournalState {
protected:
    const char* Label() const override { return "FsmRegistered"; }
};
// Makes the class reachable through StateType::Find by its plain name, before any machine has used
// the type.
REGISTER_STATE(FsmRegistered);

/// A state, but of another master type.
class OtherMasterState final : public BaseState<OtherMaster> {
public:
    OtherMasterState() { ++sConstructed; }
    static inline int sConstructed = 0;
};

/// Not a state at all.
struct NotAState {};

namespace {

using Journal = std::vector<std::string>;

TEST(FSMTest, NewMachineHasNoStateAndExecuteDoesNothing) {
    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    EXPECT_TRUE(machine.CurrentState().IsNone());
    EXPECT_EQ(machine.CurrentState(), StateType());
    // A new machine is active, so the empty journal below is due to the missing state and not to a
    // pause.
    EXPECT_TRUE(machine.IsActive());
    machine.Execute(0.02f);
    EXPECT_TRUE(master.Journal.empty());
}

TEST(FSMTest, ChangeExitsWithTheNewClassThenEntersBeforeBecomingCurrent) {
    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    machine.ChangeState<FsmIdle>();
    EXPECT_EQ(machine.CurrentState(), StateType::Of<FsmIdle>());
    machine.ChangeState(StateType::Of<FsmWalk>());
    EXPECT_EQ(machine.CurrentState(), StateType::Of<FsmWalk>());
    EXPECT_EQ(machine.CurrentState().Name(), "FsmWalk");
    machine.Execute(0.5f);
    // FsmWalk is entered while FsmIdle still counts as current, so the current class moves on only
    // after the entry. The step of 0.5 is exact in binary and prints without extra digits.
    EXPECT_EQ(master.Journal, (Journal{"FsmIdle.Enter(current=)", "FsmIdle.Exit(FsmWalk)",
                                       "FsmWalk.Enter(current=FsmIdle)", "FsmWalk.Execute(0.5)"}));
}

TEST(FSMTest, ChangingToTheCurrentClassReentersTheSameObject) {
    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    const int constructedBefore = FsmIdle::sConstructed;
    machine.ChangeState<FsmIdle>();
    machine.ChangeState<FsmIdle>();
    // A change to the current class is not skipped: the state leaves with its own name and enters
    // again.
    EXPECT_EQ(master.Journal, (Journal{"FsmIdle.Enter(current=)", "FsmIdle.Exit(FsmIdle)",
                                       "FsmIdle.Enter(current=FsmIdle)"}));
    ASSERT_EQ(master.Entered.size(), 2u);
    EXPECT_EQ(master.Entered[0], master.Entered[1]);
    EXPECT_EQ(static_cast<const FsmIdle*>(master.Entered[1])->Visits, 2);
    EXPECT_EQ(FsmIdle::sConstructed - constructedBefore, 1);

    // A later visit after another state reuses the object too.
    machine.ChangeState<FsmWalk>();
    machine.ChangeState<FsmIdle>();
    EXPECT_EQ(master.Entered.back(), master.Entered[0]);
    EXPECT_EQ(FsmIdle::sConstructed - constructedBefore, 1);
}

// A state made ahead is made once, prepared with the master but not entered, and is the object its
// first visit enters; preparing it again, or a state made by a visit, does nothing.
TEST(FSMTest, PreparedStateIsMadeOnceAndEnteredOnItsFirstVisit) {
    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    const int constructedBefore = FsmIdle::sConstructed;
    machine.ChangeState<FsmWalk>();
    machine.Prepare<FsmIdle>();
    machine.Prepare<FsmIdle>();
    // FsmWalk already exists from its visit, so this call adds no Prepare line to the journal
    // compared below.
    machine.Prepare<FsmWalk>();
    EXPECT_EQ(FsmIdle::sConstructed - constructedBefore, 1);
    EXPECT_EQ(machine.CurrentState(), StateType::Of<FsmWalk>()) << "preparing enters nothing";
    machine.ChangeState<FsmIdle>();
    EXPECT_EQ(FsmIdle::sConstructed - constructedBefore, 1);
    // The Prepare line names FsmWalk as current, which places the preparation at the Prepare call
    // and not at the later change. The second Prepare call left no line.
    EXPECT_EQ(master.Journal, (Journal{"FsmWalk.Enter(current=)", "FsmIdle.Prepare(current=FsmWalk)",
                                       "FsmWalk.Exit(FsmIdle)", "FsmIdle.Enter(current=FsmWalk)"}));
}

TEST(FSMTest, InactiveMachineStopsExecutingButStillChangesStates) {
    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    machine.ChangeState<FsmIdle>();
    machine.SetActive(false);
    EXPECT_FALSE(machine.IsActive());
    master.Journal.clear();

    machine.Execute(0.02f);
    machine.ChangeState<FsmWalk>();
    machine.Execute(0.02f);
    // Neither Execute call left a line, while the change between them ran both callbacks.
    EXPECT_EQ(master.Journal, (Journal{"FsmIdle.Exit(FsmWalk)", "FsmWalk.Enter(current=FsmIdle)"}));

    machine.SetActive(true);
    machine.Execute(0.25f);
    // The state entered during the pause is the one that steps once the machine is active again.
    EXPECT_EQ(master.Journal.back(), "FsmWalk.Execute(0.25)");
}

TEST(FSMTest, TwoMachinesHoldTheirOwnStateObjects) {
    FsmMaster a;
    FsmMaster b;
    FSM<FsmMaster> first(&a);
    FSM<FsmMaster> second(&b);
    first.ChangeState<FsmIdle>();
    second.ChangeState<FsmIdle>();
    ASSERT_EQ(a.Entered.size(), 1u);
    ASSERT_EQ(b.Entered.size(), 1u);
    // Objects belong to a machine, not to a class. If both machines shared one FsmIdle, it could
    // serve only one master at a time.
    EXPECT_NE(a.Entered[0], b.Entered[0]);

    // Each state drives its own master.
    first.Execute(1.f);
    EXPECT_EQ(a.Journal.back(), "FsmIdle.Execute(1)");
    EXPECT_EQ(b.Journal, (Journal{"FsmIdle.Enter(current=)"}));
}

TEST(FSMTest, StateCanChangeTheMachineFromItsOwnStep) {
    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    machine.ChangeState<FsmHop>();
    machine.Execute(0.02f);
    EXPECT_EQ(machine.CurrentState(), StateType::Of<FsmIdle>());
    // One Execute call holds the step, the exit and the entry, but no step of FsmIdle: the new
    // state has to wait for the next call.
    EXPECT_EQ(master.Journal, (Journal{"FsmHop.Enter(current=)", "FsmHop.Execute(0.02)",
                                       "FsmHop.Exit(FsmIdle)", "FsmIdle.Enter(current=FsmHop)"}));
    machine.Execute(0.02f);
    EXPECT_EQ(master.Journal.back(), "FsmIdle.Execute(0.02)");
}

TEST(FSMTest, UnusableClassLogsAndLeavesTheMachineAsItWas) {
    struct Case {
        const char* Name;
        StateType Type;
        const char* Line;
    };
    // The default type and the name that is not found both carry an empty class name, hence the
    // two spaces in their expected lines. The other three have a name, and the message quotes it.
    const Case cases[] = {
        {"none", StateType(), "State Class :  is not found!"},
        {"state of another master", StateType::Of<OtherMasterState>(),
         "State Class : OtherMasterState is not a BaseState<FsmMaster>!"},
        {"not a state", StateType::Of<NotAState>(), "State Class : NotAState is not a BaseState<FsmMaster>!"},
        {"abstract state", StateType::Of<JournalState>(),
         "State Class : JournalState is not a BaseState<FsmMaster>!"},
        {"unknown name", StateType::Find("NoSuchState"), "State Class :  is not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FsmMaster master;
        FSM<FsmMaster> machine(&master);
        machine.ChangeState<FsmIdle>();
        master.Journal.clear();

        // Created after the first change, so the texts compared belong to the refused one.
        rk::LogCapture log;
        machine.ChangeState(c.Type);
        EXPECT_EQ(log.Texts(rk::LogLevel::Error), (Journal{c.Line}));
        // An empty journal means the refusal came before FsmIdle was told to leave; otherwise its
        // Exit line would be here.
        EXPECT_TRUE(master.Journal.empty());
        EXPECT_EQ(machine.CurrentState(), StateType::Of<FsmIdle>());
        machine.Execute(0.02f);
        EXPECT_EQ(master.Journal, (Journal{"FsmIdle.Execute(0.02)"}));
    }
}

TEST(FSMTest, FailedCreationIsNotCachedSoEveryRequestTriesAgain) {
    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    rk::LogCapture log;
    const int before = OtherMasterState::sConstructed;
    machine.ChangeState<OtherMasterState>();
    machine.ChangeState<OtherMasterState>();
    // The object is constructed before its type is found unfit, so two requests raise the counter
    // by 2. A remembered failure would leave it at 1.
    EXPECT_EQ(OtherMasterState::sConstructed - before, 2);
    EXPECT_EQ(log.Count("is not a BaseState<FsmMaster>!"), 2);
    EXPECT_TRUE(machine.CurrentState().IsNone());
}

TEST(FSMTest, RegisteredClassIsFoundByItsName) {
    const StateType found = StateType::Find("FsmRegistered");
    ASSERT_FALSE(found.IsNone());
    // Looking up the name and naming the type give equal values, so either can be passed to
    // ChangeState.
    EXPECT_EQ(found, StateType::Of<FsmRegistered>());
    EXPECT_EQ(found.Name(), "FsmRegistered");
    EXPECT_EQ(found.Type(), std::type_index(typeid(FsmRegistered)));
    EXPECT_TRUE(StateType::Find("NoSuchState").IsNone());

    FsmMaster master;
    FSM<FsmMaster> machine(&master);
    machine.ChangeState(found);
    EXPECT_EQ(master.Journal, (Journal{"FsmRegistered.Enter(current=)"}));
}

} // namespace
