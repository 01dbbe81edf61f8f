#pragma once

#include <QtGlobal>

#include <atomic>

// Where the one object of a class that the composition root built for the whole process is
// kept, for the code that still reaches it through the class's instance(). Asking before the
// root has registered it is a fault of the program's wiring: the program stops and names the
// class.
template<class T> class TRProcessWide {
public:
    explicit constexpr TRProcessWide(const char* className)
        : m_className(className)
    {
    }

    T& get() const
    {
        T* object = m_object.load();
        if (!object)
            qFatal("%s::instance() was asked for before the program built it", m_className);
        return *object;
    }
    void set(T* object) { m_object.store(object); }

private:
    const char* m_className;
    std::atomic<T*> m_object{nullptr};
};

// Registers an object for its class's instance() for as long as the registration lives. Declared
// as the member right after the object's own, it registers the object as soon as it is built
// and unregisters it just before it goes, after everything built later that may still ask.
template<class T> class TRProcessWideRegistration {
public:
    explicit TRProcessWideRegistration(T& object) { T::setInstance(&object); }
    ~TRProcessWideRegistration() { T::setInstance(nullptr); }
    TRProcessWideRegistration(const TRProcessWideRegistration&) = delete;
    TRProcessWideRegistration& operator=(const TRProcessWideRegistration&) = delete;
};
