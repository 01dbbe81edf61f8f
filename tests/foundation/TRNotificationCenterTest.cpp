#include "foundation/TRNotificationCenter.h"

#include "support/EventWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversByNameWithObjectAndUserInfo)
{
    TRNotificationCenter center;
    QObject owner;
    QObject sender;
    QVariantMap received;
    const QObject* receivedObject = nullptr;
    int calls = 0;
    center.addObserver(TRNotificationName::updateUploadServices, &owner,
                       [&](const QString&, const QObject* object, const QVariantMap& info) {
                           ++calls;
                           receivedObject = object;
                           received = info;
                       });
    center.post(TRNotificationName::checkForShortLinks, &sender);
    EXPECT_EQ(calls, 0);
    center.post(TRNotificationName::updateUploadServices, &sender, {{QStringLiteral("service"), 5}});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(receivedObject, &sender);
    EXPECT_EQ(received.value(QStringLiteral("service")).toInt(), 5);
    center.removeObserver(&owner);
}

TEST(NotificationCenter, SenderFilterAndRemovalAndDestroyedOwners)
{
    TRNotificationCenter center;
    QObject a, b;
    int fromA = 0, all = 0;
    auto owner = std::make_unique<QObject>();
    center.addObserver(
        QStringLiteral("test filter"), owner.get(), [&](auto&&...) { ++fromA; }, &a);
    const auto id = center.addObserver(QStringLiteral("test filter"), nullptr, [&](auto&&...) { ++all; });
    center.post(QStringLiteral("test filter"), &a);
    center.post(QStringLiteral("test filter"), &b);
    center.post(QStringLiteral("test filter"));
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(all, 3);
    owner.reset(); // its observation ends with it
    center.removeObserver(id);
    center.post(QStringLiteral("test filter"), &a);
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(all, 3);
}

TEST(NotificationCenter, PostFromWorkerRunsObserverOnMainThread)
{
    TRNotificationCenter center;
    QObject owner;
    QThread* ranOn = nullptr;
    center.addObserver(QStringLiteral("test thread"), &owner, [&](auto&&...) { ranOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { center.post(QStringLiteral("test thread")); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(ranOn, nullptr); // queued, not run on the worker
    tavrilen::test::waitUntil([&] { return ranOn != nullptr; });
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalled)
{
    TRNotificationCenter center;
    QObject first, second;
    int secondCalls = 0;
    center.addObserver(QStringLiteral("test removal"), &first, [&](auto&&...) { center.removeObserver(&second); });
    center.addObserver(QStringLiteral("test removal"), &second, [&](auto&&...) { ++secondCalls; });
    center.post(QStringLiteral("test removal"));
    EXPECT_EQ(secondCalls, 0);
    center.removeObserver(&first);
}
