/*
 * Checks how engine::Signal keeps and calls its handlers: call order, removal of one copy, what
 * makes two handlers equal, and changes made while a raise is running. The fixture tests mostly
 * subscribe Listener objects that append to one log, then compare the whole log, so a wrong order
 * shows as well as a missing or extra call. Handlers that act during a raise do so through
 * Listener::whileCalled. The last test leaves the fixture aside because it needs a signal with
 * another payload.
 */
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Signal;

// Records every call as "<name>:<payload>" into a log shared by all listeners of a test.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    std::function<void(Listener&)> whileCalled;  // what the handler does besides recording

    // Records before running whileCalled, so a nested raise logs its lines after the line of the
    // call that started it.
    void On(const int& value) {
        log->push_back(name + ":" + std::to_string(value));
        if (whileCalled) whileCalled(*this);
    }
    void Other(const int& value) { log->push_back(name + "-other:" + std::to_string(value)); }
    void ByValue(int value) const { log->push_back(name + "-const:" + std::to_string(value)); }
};

class SignalTest : public ::testing::Test {
protected:
    Listener Make(std::string name) { return Listener{std::move(name), &log, {}}; }
    std::vector<std::string> log;
    Signal<int> signal;
};

TEST_F(SignalTest, RaiseWithoutHandlersDoesNothingAndAbsentUnsubscribeChangesNothing) {
    Listener a = Make("a");
    signal.Raise(1);
    signal.Unsubscribe(&a, &Listener::On);
    signal.Unsubscribe(&a);
    EXPECT_EQ(signal.Count(), 0u);

    signal.Subscribe(&a, &Listener::On);
    signal.Unsubscribe(&a, &Listener::Other);  // same target, other operation
    signal.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
}

TEST_F(SignalTest, CallsInSubscriptionOrderWithThePayload) {
    Listener a = Make("a"), b = Make("b");
    // b is subscribed first although a is declared first, so the expected log follows from the
    // order of the Subscribe calls.
    signal.Subscribe(&b, &Listener::On);
    signal.Subscribe(&a, &Listener::ByValue);
    signal.Subscribe(&a, &Listener::On);
    signal.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a-const:7", "a:7"}));
}

TEST_F(SignalTest, DoubleSubscribeThenSingleUnsubscribeLeavesOneCopy) {
    Listener a = Make("a");
    signal.Subscribe(&a, &Listener::On);
    signal.Subscribe(&a, &Listener::On);
    signal.Unsubscribe(&a, &Listener::On);
    signal.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
}

TEST_F(SignalTest, UnsubscribeRemovesTheLastEqualHandler) {
    Listener a = Make("a"), b = Make("b");
    signal.Subscribe(&a, &Listener::On);
    signal.Subscribe(&b, &Listener::On);
    signal.Subscribe(&a, &Listener::On);
    // The list is a, b, a. Dropping the last a leaves a, b; dropping the first would log b:1
    // before a:1.
    signal.Unsubscribe(&a, &Listener::On);
    signal.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST_F(SignalTest, HandlerIdentityIsTargetAndOperation) {
    struct Base {
        virtual ~Base() = default;
        virtual void Hit(const int&) { ++hits; }
        int hits = 0;
    };
    struct Padding {
        virtual ~Padding() = default;
        long pad = 0;
    };
    // Base is not the first base, so Derived* and Base* differ in address.
    struct Derived : Padding, Base {
        void Hit(const int&) override { hits += 10; }
    };
    Derived d;
    Base other;

    signal.Subscribe(&d, &Base::Hit);
    signal.Subscribe(&other, &Base::Hit);
    // If this removal missed, Raise would reach the override and d.hits would be 10 instead of 0.
    signal.Unsubscribe(static_cast<Base*>(&d), &Base::Hit);  // same handler through its base
    signal.Raise(0);
    EXPECT_EQ(d.hits, 0);
    EXPECT_EQ(other.hits, 1);
    EXPECT_EQ(signal.Count(), 1u);
}

TEST_F(SignalTest, KeyedHandlersAreRemovedByTheirKeyOnly) {
    Listener a = Make("a");
    int keyB = 0;
    signal.Subscribe(&a, &Listener::On);
    // A lambda cannot be compared with another, so the pointer passed with it serves as the key
    // for removal.
    signal.Subscribe(&a, [this](int v) { log.push_back("lambda-a:" + std::to_string(v)); });
    signal.Subscribe(&keyB, [this](int v) { log.push_back("lambda-b:" + std::to_string(v)); });

    signal.Unsubscribe(&a);  // the lambda filed under &a, not the member handler on a
    signal.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3", "lambda-b:3"}));
}

TEST_F(SignalTest, UnsubscribingDuringARaiseAppliesFromTheNextRaise) {
    Listener a = Make("a"), b = Make("b"), c = Make("c");
    a.whileCalled = [this](Listener& self) { signal.Unsubscribe(&self, &Listener::On); };
    // c comes after b and is removed before its turn, yet c:1 is logged: the running raise keeps
    // the list it began with. In the second raise b asks again for a handler that is already gone,
    // which changes nothing.
    b.whileCalled = [this, &c](Listener&) { signal.Unsubscribe(&c, &Listener::On); };
    signal.Subscribe(&a, &Listener::On);
    signal.Subscribe(&b, &Listener::On);
    signal.Subscribe(&c, &Listener::On);

    signal.Raise(1);
    signal.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1", "b:2"}));
}

TEST_F(SignalTest, SubscribingDuringARaiseAppliesFromTheNextRaise) {
    Listener a = Make("a"), late = Make("late");
    a.whileCalled = [this, &late](Listener&) { signal.Subscribe(&late, &Listener::On); };
    signal.Subscribe(&a, &Listener::On);

    signal.Raise(1);
    // Keeps a from subscribing another copy of late during the second raise.
    a.whileCalled = nullptr;
    signal.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "late:2"}));
}

TEST_F(SignalTest, NestedRaiseSeesTheListAsChangedSoFar) {
    Listener a = Make("a"), b = Make("b"), c = Make("c");
    // On its first call `a` removes `b`, adds `c` and raises again: the inner raise walks the
    // changed list, the outer one finishes its own.
    bool first = true;
    // Without the guard the inner raise would call a again and recurse without end, so first is
    // cleared before Raise. The log runs a:1, then a:2 and c:2 from the inner raise, then b:1 from
    // the outer one, which still holds b and does not see c.
    a.whileCalled = [&](Listener&) {
        if (!first) return;
        first = false;
        signal.Unsubscribe(&b, &Listener::On);
        signal.Subscribe(&c, &Listener::On);
        signal.Raise(2);
    };
    signal.Subscribe(&a, &Listener::On);
    signal.Subscribe(&b, &Listener::On);

    signal.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "c:2", "b:1"}));
}

TEST(SignalPayloadTest, MultiplePayloadValuesArriveInOrder) {
    Signal<bool, std::string> signal;
    std::string seen;
    signal.Subscribe(&seen, [&seen](bool state, const std::string& text) {
        seen = (state ? "on " : "off ") + text;
    });
    // The call operator delivers the payload just as Raise does.
    signal(true, "katana");
    EXPECT_EQ(seen, "on katana");
}

}  // namespace
