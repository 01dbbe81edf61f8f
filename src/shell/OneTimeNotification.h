#pragma once

#include <QString>

#include <optional>

class TRUserDefaults;

// One notice of the maker's service and what the user did with it: whether it was shown and
// whether it needs no more answer. That state is kept in the user defaults under "<id>&<number>"
// as "<viewed>&<accepted>" ("1" or "0" each); a notice without an id or a number keeps none.
class OneTimeNotification {
public:
    static inline const QString announcementType = QStringLiteral("announcement");
    static inline const QString tosUpdateType = QStringLiteral("tos_update");
    static inline const QString banType = QStringLiteral("ban");

    std::optional<QString> notifID;
    std::optional<QString> notificationNumber;
    std::optional<QString> alerType;
    std::optional<QString> htmlText;
    std::optional<QString> alertTitle;
    bool isViewed = false;
    bool isAccepted = false;
    // The group of the answer the notice came in.
    QString groupKey;

    void setupID(const QString& group) { groupKey = group; }
    void setupNotificationNumber(qint64 number) { notificationNumber = QString::number(number); }
    void setupIsViewed(bool viewed) { isViewed = viewed; }
    void setupIsAccepted(bool accepted) { isAccepted = accepted; }

    // None without an id or a number.
    std::optional<QString> stateKey() const;
    // Reads the stored state; a value without "&" or either flag counts as neither.
    void load(const TRUserDefaults& defaults);
    // Writes the state (nothing without a key).
    void update(TRUserDefaults& defaults) const;
};
