#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

class TRQueueDelegate;

// The base of every request that runs in the request queue. The queue inserts a handler by its
// priority and starts it at once; the handler does its work and reports to its queue delegate:
// progress as it goes, and once that it finished (from its own completion or from stop()),
// after which the queue drops it. A handler that still has work once it finished (the link
// step of its upload, the cancel of an upload opened on the server) stays with the queue, out
// of the queue's order, until it reports that it wound down. Handlers live on the main thread
// and are deleted from the event loop, so one may finish from inside its own callbacks.
class TRServerHandler : public QObject {
    Q_OBJECT
public:
    // Priorities: the login request 100, every upload, lister and shortener 0, feedback,
    // registration and analytics -1.
    static constexpr int highPriority = 100;
    static constexpr int lowPriority = -1;

    explicit TRServerHandler(QObject* parent = nullptr);
    ~TRServerHandler() override;

    // A new handler of the class, held as the queue holds it.
    template<class T, class... Args> static std::shared_ptr<T> make(Args&&... args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* handler) { handler->deleteLater(); });
    }

    // Lets go of a handler, from outside its own callbacks: when that was its last holder it is
    // deleted now rather than from the event loop, which no longer runs once the program quits
    // (an SFTP or FTP handler ends its session's thread only when it is deleted).
    static void release(std::shared_ptr<TRServerHandler> handler);

    // Becomes active; subclasses do their work and call the base.
    virtual void start();
    // Ends the handler: subclasses cancel their work and call the base, which clears the
    // active flag and reports the handler finished, so it leaves the queue at once.
    virtual void stop();
    // Whether this handler was stopped since it last started.
    bool isStopped() const { return m_stopped; }
    // True while the handler, finished or not, still has work that must end before it is
    // released; it then reports that it wound down.
    virtual bool isWindingDown() const { return false; }

    bool isActive() const { return m_active; }
    virtual int priority() const { return 0; }
    virtual bool isSingle() const { return false; }
    bool isOK() const { return true; }

    // The interface object that wants the outcome (the login window, the feedback form).
    QObject* deleg() const { return m_deleg; }
    void setDeleg(QObject* deleg) { m_deleg = deleg; }
    TRQueueDelegate* queueDeleg() const { return m_queueDeleg; }
    void setQueueDeleg(TRQueueDelegate* queue) { m_queueDeleg = queue; }

protected:
    void setActive(bool active) { m_active = active; }
    // Tells the queue delegate that the handler finished; later calls do nothing.
    void reportFinished();
    void reportProgressChanged();
    // Tells the queue delegate that the work left after finishing has ended.
    void reportWoundDown();

private:
    bool m_active = false;
    bool m_stopped = false;
    bool m_finished = false;
    QPointer<QObject> m_deleg;
    TRQueueDelegate* m_queueDeleg = nullptr;
};
