#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class TRZemlaAccount;

// One row of the export-to-team lists: a team, a channel, a private group, a direct message,
// the back row or the title row. 34 points high; highlighted while the pointer is over it (rows
// with an onSelect only) or while chosen with the keyboard; a click runs its action.
class TRZemlaExportItem : public QWidget {
public:
    enum Kind { Default = 0, Channel = 1, Group = 2, Im = 3, Team = 4, Back = 5, Title = 6 };
    using Action = std::function<void(TRZemlaExportItem&)>;

    static constexpr int itemHeight = 34;

    // The default destination: the default team's cloud.
    static TRZemlaExportItem* defaultItemWithFrame(const QRect& frame, QWidget* parent);
    static TRZemlaExportItem* channelWithFrame(const QRect& frame, const QString& name, bool starred, QWidget* parent);
    static TRZemlaExportItem* groupWithFrame(const QRect& frame, const QString& name, bool starred, QWidget* parent);
    static TRZemlaExportItem* imWithFrame(const QRect& frame, const QString& name, bool online, bool starred,
                                          QWidget* parent);
    static TRZemlaExportItem* teamItemWithFrame(const QRect& frame, const std::shared_ptr<TRZemlaAccount>& account,
                                                QWidget* parent);
    static TRZemlaExportItem* backItemWithFrame(const QRect& frame, const QString& teamName, QWidget* parent);
    static TRZemlaExportItem* titleItemWithFrame(const QRect& frame, const QString& teamName, QWidget* parent);

    TRZemlaExportItem(Kind kind, const QRect& frame, QWidget* parent);

    Kind itemType() const { return m_kind; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString teamID() const { return m_teamID; }
    std::shared_ptr<TRZemlaAccount> sender() const { return m_sender; }
    // The account of a title row: its team icon shows at the left.
    void setAccount(const std::shared_ptr<TRZemlaAccount>& account);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isStarred() const { return m_starred; }
    bool isOnline() const { return m_online; }
    void setMuted(bool muted)
    {
        m_muted = muted;
        update();
    }
    bool isTitleItem() const { return m_kind == Title; }
    Action action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }
    void setOnSelect(std::function<void()> onSelect) { m_onSelect = std::move(onSelect); }
    // A text of the string table "TRZemlaExport" (empty when it has none).
    static QString localized(const QString& key);
    // The list scrolled under the pointer: the highlight goes.
    void didScroll() { setSelected(false); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawIcon(QPainter& painter, const QRectF& place, const QColor& colour) const;

    Kind m_kind;
    QString m_title;
    QString m_teamID;
    std::shared_ptr<TRZemlaAccount> m_sender;
    QImage m_teamIcon;
    bool m_selected = false;
    bool m_starred = false;
    bool m_online = false;
    bool m_muted = false;
    Action m_action;
    std::function<void()> m_onSelect;
};
