/*
 * Tests RoutingLock. A Locker is a scope guard that can be nested on one thread, and the lock is
 * released only when the outermost Locker ends. While one thread holds it, another thread neither
 * sees it as held by itself nor gets it from tryLock.
 */
#include "midi/RoutingLock.h"

#include <QTest>
#include <QThread>

#include <atomic>

class TestRoutingLock : public QObject
{
    Q_OBJECT

private slots:
    void recursiveOnOneThread();
    void excludesOtherThreads();
};

void TestRoutingLock::recursiveOnOneThread()
{
    QVERIFY(!RoutingLock::isHeldByCurrentThread());
    {
        RoutingLock::Locker outer;
        QVERIFY(RoutingLock::isHeldByCurrentThread());
        {
            // A GUI-thread pass re-enters: an edit slot running inside an
            // injection takes the lock again.
            RoutingLock::Locker inner;
            QVERIFY(RoutingLock::isHeldByCurrentThread());
        }
        QVERIFY(RoutingLock::isHeldByCurrentThread());
    }
    QVERIFY(!RoutingLock::isHeldByCurrentThread());
}

void TestRoutingLock::excludesOtherThreads()
{
    std::atomic<bool> otherGotIt{false};
    // Starts as true, so the check below fails if the other thread never runs and never overwrites
    // it.
    std::atomic<bool> otherSawItHeld{true};
    QThread* other = nullptr;
    {
        RoutingLock::Locker lock;
        // The thread is started and waited for inside this scope, so it runs while the lock is
        // held and while the captured atomics still exist.
        other = QThread::create([&] {
            otherSawItHeld = RoutingLock::isHeldByCurrentThread();
            if (RoutingLock::tryLock()) {
                otherGotIt = true;
                RoutingLock::unlock();
            }
        });
        other->start();
        // tryLock must return at once. The five-second bound turns a blocked thread into a failure
        // instead of a hang.
        QVERIFY(other->wait(5000));
    }
    // The QThread from QThread::create belongs to the caller and is deleted once it has finished.
    delete other;
    QVERIFY(!otherGotIt);
    QVERIFY(!otherSawItHeld);
}

QTEST_GUILESS_MAIN(TestRoutingLock)
#include "tst_routing_lock.moc"
