#pragma once

#include <memory>

class QNetworkAccessManager;
class TRNetworkAccessManager;

// The program's network access manager, made by the first request that needs it: a program
// waiting in the tray runs no Qt Network code but the single-instance socket's, which keeps
// half a megabyte of its code unread. Used on the main thread, as the manager is.
class TRNetworkOnFirstUse {
public:
    TRNetworkOnFirstUse();
    ~TRNetworkOnFirstUse();
    TRNetworkOnFirstUse(const TRNetworkOnFirstUse&) = delete;
    TRNetworkOnFirstUse& operator=(const TRNetworkOnFirstUse&) = delete;

    QNetworkAccessManager* manager();
    bool made() const { return m_manager != nullptr; }

private:
    std::unique_ptr<TRNetworkAccessManager> m_manager;
};

// Where requests go: the program's manager, made on first use, or a given one (the fetch
// helper's, a test's). Either outlives every copy of this.
class TRNetwork {
public:
    TRNetwork() = default;
    TRNetwork(QNetworkAccessManager* given)
        : m_given(given)
    {
    }
    TRNetwork(TRNetworkOnFirstUse* program)
        : m_program(program)
    {
    }

    // Makes the program's manager the first time.
    QNetworkAccessManager* manager() const;
    QNetworkAccessManager* operator->() const { return manager(); }
    QNetworkAccessManager& operator*() const { return *manager(); }
    // Set, without making anything.
    explicit operator bool() const { return m_given || m_program; }

private:
    QNetworkAccessManager* m_given = nullptr;
    TRNetworkOnFirstUse* m_program = nullptr;
};
