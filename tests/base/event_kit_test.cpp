// The event kit's rules: empty calls, slot order, connection lifetime, changes during an emit.
#include "base/event_source.h"
#include "base/shared_handle.h"
#include "base/variant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ttl::func::function;
using ttl::sig::connection;
template <class S>
using Signal = ttl::sig::signal<S>;

// An empty function throws a std::runtime_error with its own fixed text when called, and the same
// object can be called once a callable is assigned: f(21) gives 21 * 2 = 42.
TEST(Function, EmptyCallThrowsItsOwnText)
{
    function<int(int)> f;
    try {
        f(1);
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ttl::func::function error");
    }
    f = [](int x) { return x * 2; };
    EXPECT_EQ(f(21), 42);
}

// Copies of a connection share one link to the slot. Dropping the scoped copy keeps slot a, since
// one copy remains. release() on that last copy stops it, so the third emit gives only "b3".
TEST(Signal, SlotsRunInConnectionOrderAndLastCopyDisconnects)
{
    Signal<void(int)> s;
    std::vector<std::string> seen;
    connection a = s.connect([&](int v) { seen.push_back('a' + std::to_string(v)); });
    connection b = s.connect([&](int v) { seen.push_back('b' + std::to_string(v)); });
    {
        connection copy = a;
        s.emit(1);
    } // one copy of a remains
    s.emit(2);
    a.release();
    s.emit(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "a2", "b2", "b3"}));
    EXPECT_TRUE(b.connected());
}

// Trace: the first emit runs slot 1, which drops slot 2 before it runs and adds slot 3. It also
// drops itself, so the second emit runs only slot 3, giving {1, 3}.
TEST(Signal, SlotMayConnectAndDisconnectDuringEmit)
{
    Signal<void()> s;
    std::vector<int> seen;
    connection second, added;
    connection first = s.connect([&] {
        seen.push_back(1);
        second.disconnect();                                     // not yet run: skipped this time
        added = s.connect([&] { seen.push_back(3); });           // runs from the next emit on
        first.disconnect();                                      // its own slot
    });
    second = s.connect([&] { seen.push_back(2); });
    s.emit();
    s.emit();
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

// Once its signal is destroyed, a connection reports not connected, and a disconnect through it is
// still expected to return normally.
TEST(Signal, ConnectionOutlivesItsSignal)
{
    connection c;
    {
        Signal<void()> s;
        c = s.connect([] {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();
}

// The first slot destroys the signal mid-emit, so the emit must stop there: b never runs and calls
// stays 1.
TEST(Signal, SlotMayDestroyTheSignal)
{
    auto s = std::make_unique<Signal<void()>>();
    int calls = 0;
    connection a = s->connect([&] {
        ++calls;
        s.reset();
    });
    connection b = s->connect([&] { ++calls; });
    s->emit();
    EXPECT_EQ(calls, 1);
}

// Before SetSingle(true), Deliver reaches the connected slots and not the function (2 goes to
// viaSignal). After it, Deliver reaches only the function (5 goes to viaFunction).
TEST(EventSource, SingleFlagChoosesTheFunction)
{
    EventSource<int> source;
    int viaSignal = 0, viaFunction = 0;
    connection c = source.Connect([&](int v) { viaSignal += v; });
    source.SetFunction([&](int v) { viaFunction += v; });
    source.Deliver(2);
    source.SetSingle(true);
    source.Deliver(5);
    EXPECT_EQ(viaSignal, 2);
    EXPECT_EQ(viaFunction, 5);
}

TEST(Variant, AccessAndIndexRules)
{
    using V = ttl::var::variant<int, std::string, double>;
    V v = std::string("text");
    EXPECT_EQ(v.index(), 1u);
    EXPECT_EQ(v.get<std::string>(), "text");
    EXPECT_EQ(v.get<1>(), "text");
    V copy = v;
    EXPECT_EQ(copy.get<std::string>(), "text");

    // There are three alternatives, so only indexes 0 to 2 are valid; 3 and 100 both throw.
    for (auto bad : {std::size_t{3}, std::size_t{100}}) {
        try {
            (void)V::from_index(bad);
            FAIL() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "typelist error");
        }
    }
    EXPECT_EQ(V::from_index(2).index(), 2u);
    EXPECT_THROW((void)v.get<int>(), ttl::typelist_error);
}

namespace {

struct Counted {
    // Counts live instances through a shared int, so a test can see when one is destroyed.
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
    virtual ~Counted() { --*m_alive; }
    int* m_alive;
};

struct RecordingDeleter : HandleDeleter<Counted> {
    explicit RecordingDeleter(int* disposed) : m_disposed(disposed) {}
    void Dispose(Counted* object) override
    {
        ++*m_disposed;
        delete object;
    }
    int* m_disposed;
};

} // namespace

TEST(SharedHandle, LastReleaseDisposesOnceThroughTheDeleter)
{
    int alive = 0, disposed = 0;
    {
        // a.Release() drops one of two holders, and nothing is disposed until b goes at the
        // scope's end. Then Dispose runs exactly once.
        SharedHandle<Counted> a(new Counted(&alive), new RecordingDeleter(&disposed));
        SharedHandle<Counted> b = a;
        EXPECT_EQ(a.UseCount(), 2);
        a.Release();
        EXPECT_EQ(disposed, 0);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(alive, 0);

    {
        // Built without a deleter, the handle still destroys its object: alive returns to 0. A
        // moved-from handle tests false.
        SharedHandle<Counted> plain(new Counted(&alive));
        SharedHandle<Counted> moved = std::move(plain);
        EXPECT_FALSE(plain);
        EXPECT_EQ(moved.UseCount(), 1);
    }
    EXPECT_EQ(alive, 0);
}
