#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TRServiceLogoutLine;

// The frame a service page sits in: the service's title, the page's rounded panel and the
// "Make default" button (disabled and titled "Default" once the service is the default).
class TRServiceBackView : public QWidget {
public:
    TRServiceBackView(QSize size, std::function<void()> makeDefault, QWidget* parent = nullptr);

    void setServiceTitle(const QString& title);
    QString serviceTitle() const;
    // Shows the page inside the panel (the page becomes the frame's child); a page that answers
    // TRServiceViewProtocol gets the frame's sign-out line each time it is shown.
    void setInformativeView(QWidget* page);
    TRServiceLogoutLine* logoutLine() const { return m_logoutLine; }
    QWidget* informativeView() const { return m_page; }
    void setIsDefault(bool isDefault);
    QPushButton* makeDefaultButton() const { return m_makeDefault; }
    // The panel's rectangle, inside which the page sits.
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QPushButton* m_makeDefault;
    QWidget* m_page = nullptr;
    TRServiceLogoutLine* m_logoutLine;
};
