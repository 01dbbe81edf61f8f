#pragma once

#include <QJsonValue>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

// One node of the settings tree: a key under which its value stands in the parent's JSON
// object, and a null flag (a null item is left out of its parent's object).
//
// The tree is changed, converted and saved on the main thread; other threads may read single
// values, so the value items guard what they hold.
class TRSettingItem {
public:
    explicit TRSettingItem(const QString& key = {});
    virtual ~TRSettingItem();
    TRSettingItem(const TRSettingItem&) = delete;
    TRSettingItem& operator=(const TRSettingItem&) = delete;

    QString key() const;
    bool isNull() const { return m_isNull.load(); }
    void setIsNull(bool isNull) { m_isNull.store(isNull); }

    // The item's JSON value; none when the item has nothing to write.
    virtual std::optional<QJsonValue> toJSONObject() const = 0;
    // Takes what fits from the value; anything of the wrong type or range is refused and the
    // item keeps what it held.
    virtual void fromJSONObject(const QJsonValue& value) = 0;

protected:
    void replaceKey(const QString& key);

private:
    mutable std::mutex m_keyMutex;
    QString m_key;
    std::atomic<bool> m_isNull{true};
};
