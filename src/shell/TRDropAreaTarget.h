#pragma once

#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

// One row of the drop zone: the default upload service (where a drop on the tray icon would
// go: tray icons take none here), the editor, an upload service (by number), a folder of the
// maker's cloud (its record, with its item count shown in a pill) or a channel of a team
// (its team's icon beside it).
class TRDropAreaTarget {
public:
    enum Kind { Editor, Service, Folder, Channel, DefaultService };

    TRDropAreaTarget(Kind kind, QString label, QRect frame);

    Kind kind() const { return m_kind; }
    QString stringValue() const { return m_label; }
    QRect frame() const { return m_frame; }
    int service() const { return m_service; }
    void setService(int service) { m_service = service; }
    const QJsonObject& folder() const { return m_folder; }
    void setFolder(const QJsonObject& folder) { m_folder = folder; }
    std::optional<quint64> counter() const { return m_counter; }
    void setCounter(quint64 counter) { m_counter = counter; }
    const QString& teamID() const { return m_teamID; }
    const QString& channelID() const { return m_channelID; }
    void setChannel(const QString& teamID, const QString& channelID, const QImage& teamIcon)
    {
        m_teamID = teamID;
        m_channelID = channelID;
        m_teamIcon = teamIcon;
    }
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // The label as drawn: cut two characters at a time while wider than 0.65 of the row, then "…".
    QString attrString() const;
    void draw(QPainter& painter) const;

protected:
    // A team-sharing destination (TRZemlaDropAreaTarget): its team's name stands in for an
    // empty label, its team's icon (or the upload cloud) fills the row's left square, and a
    // small picture may sit in the corner.
    bool m_zemla = false;
    bool m_hasTeam = false;
    QString m_teamName;
    QImage m_cornerImage;
    QString m_statusImage;

    void drawZemla(QPainter& painter) const;

    Kind m_kind;
    QString m_label;
    QRect m_frame;
    int m_service = 0;
    QJsonObject m_folder;
    std::optional<quint64> m_counter;
    bool m_highlighted = false;
    QString m_teamID;
    QString m_channelID;
    QImage m_teamIcon;
};
