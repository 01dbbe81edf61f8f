#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;

// One account of the team-sharing account list: a wide rounded button with the team's icon,
// "user (team)" in white and a cross; while the list is active it turns red under the pointer,
// and a press asks whether to sign the account out. The title shrinks in half-point steps until
// it fits.
class TRZemlaAccountButton : public QWidget {
public:
    enum State : quint64 { Created = 0, Inside = 1, Left = 2 };
    static constexpr qreal titlePointSize = 16.5;
    // The title stops shrinking here, in a button too narrow for any title.
    static constexpr qreal smallestPointSize = 8;

    explicit TRZemlaAccountButton(const QString& title, QWidget* parent = nullptr);

    void setTeamIcon(const QImage& icon);
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active) { m_isActive = active; }
    void setOnClick(std::function<void()> click) { m_onClick = std::move(click); }
    quint64 state() const { return m_state; }
    QLabel* titleLabel() const { return m_titleLabel; }
    // The fill of the plate in the current state.
    virtual QColor plateColour() const;

protected:
    // Makes the icons; the add button has no team icon.
    TRZemlaAccountButton(const QString& title, bool withTeamIcon, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Fits the title into the button less 25 points; answers the label's height.
    int fitTitle();
    virtual void placeParts();

    QLabel* m_titleLabel;
    QWidget* m_icon;
    QWidget* m_teamIconView = nullptr;
    quint64 m_state = Created;
    bool m_isActive = false;
    std::function<void()> m_onClick;
};

// The list's last button: a plus and "Add account" on green (orange under the pointer); a
// press starts a Slack sign-in.
class TRZemlaAddAccountButton : public TRZemlaAccountButton {
public:
    explicit TRZemlaAddAccountButton(QWidget* parent = nullptr);
    QColor plateColour() const override;

protected:
    void placeParts() override;
};
