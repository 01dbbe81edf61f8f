#pragma once

#include "upload/TRServerHandler.h"

#include <memory>
#include <optional>

class TRUploadConnectionDelegate;
class TRUploadObject;

// The base of every upload handler: it holds the item to upload and an optional listener.
// Once the handler finished, the queue calls dealocObject(): the handler's service number is
// written into the item and the item releases its heavy data.
class TRUploadConnectionHandler : public TRServerHandler {
    Q_OBJECT
public:
    explicit TRUploadConnectionHandler(std::shared_ptr<TRUploadObject> object, QObject* parent = nullptr);

    // A new handler of the class for the item (and the class's further arguments).
    template<class T, class... Args>
    static std::shared_ptr<T> instanceWithUploadObject(std::shared_ptr<TRUploadObject> object, Args&&... args)
    {
        return make<T>(std::move(object), std::forward<Args>(args)...);
    }

    std::shared_ptr<TRUploadObject> uploadObj() const { return m_object; }
    // The listener must outlive the handler (the settings pages do).
    TRUploadConnectionDelegate* delegate() const { return m_delegate; }
    void setDelegate(TRUploadConnectionDelegate* delegate) { m_delegate = delegate; }

    // The number the queue stamps into the item; none leaves the item's number as it is.
    virtual std::optional<int> serviceNumber() const { return std::nullopt; }
    virtual void dealocObject();

private:
    std::shared_ptr<TRUploadObject> m_object;
    TRUploadConnectionDelegate* m_delegate = nullptr;
};
