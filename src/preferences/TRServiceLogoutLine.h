#pragma once

#include <QWidget>

class TRLabel;

// The line under a cloud service's page: signed in, the user's name, a dash and the sign-out
// text, centred together; signed out, the sign-in text alone, centred. The page sets what a
// click on the sign-out (or sign-in) text does.
class TRServiceLogoutLine : public QWidget {
public:
    explicit TRServiceLogoutLine(QWidget* parent = nullptr);

    bool logged() const { return m_logged; }
    void setLogged(bool logged);
    QString username() const { return m_username; }
    void setUsername(const QString& username);
    TRLabel* usernameLabel() const { return m_usernameLabel; }
    TRLabel* logoutLabel() const { return m_logoutLabel; }
    // Places the labels for the current state and the line's size.
    void updateLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_logged = false;
    QString m_username;
    TRLabel* m_usernameLabel;
    TRLabel* m_logoutLabel;
};
