#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// One account row of the team-sharing page: the team's logo, "Name" and "Team" with the user
// and team names, a star (filled for the default account) and a cross.
class TRZemlaConnectedAccountView : public QWidget {
public:
    TRZemlaConnectedAccountView(const QRect& frame, QWidget* parent);

    void setLogo(const QImage& logo)
    {
        m_logo = logo;
        update();
    }
    void setUserName(const QString& name)
    {
        m_userName = name;
        update();
    }
    void setTeamName(const QString& name)
    {
        m_teamName = name;
        update();
    }
    void setIsFave(bool fave)
    {
        m_fave = fave;
        update();
    }
    bool isFave() const { return m_fave; }
    QString userName() const { return m_userName; }
    QString teamName() const { return m_teamName; }
    void setFaveBlock(std::function<void()> block) { m_faveBlock = std::move(block); }
    void setCloseBlock(std::function<void()> block) { m_closeBlock = std::move(block); }
    // The star's and the cross's places in the row.
    QRect starRect() const { return QRect(width() - 34, 4, 14, 14); }
    QRect crossRect() const { return QRect(width() - 18, 4, 14, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_logo;
    QString m_userName;
    QString m_teamName;
    bool m_fave = false;
    int m_hovered = 0; // 1 star, 2 cross
    std::function<void()> m_faveBlock;
    std::function<void()> m_closeBlock;
};
