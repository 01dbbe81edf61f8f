#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

class QPushButton;
class TRLabel;
class TRNotificationCenter;
class TRSettingsManager;

// The frame of the storage pages (SFTP, FTP and WebDAV share one; Amazon S3 has its own) and of
// the maker's cloud page: the service's title, "Make default", the rounded panel the pane asks
// for, and, for Amazon S3 only, "Clear". The frame never touches the page it holds.
class TRBackSFTPView : public QWidget {
public:
    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter* notifications = nullptr;
        bool russian = false;
    };

    TRBackSFTPView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRBackSFTPView() override;

    // One of "sFTP", "FTP", "WebDAV", "Amazon S3", "Tavrilen", "iCloud"; lays the frame out.
    void setServiceTitle(const QString& title);
    QString serviceTitle() const { return m_serviceTitle; }
    // The panel, in the frame's bottom-left coordinates, as the pane gives it.
    QRectF rectToDraw() const { return m_rectToDraw; }
    void setRectToDraw(const QRectF& rect);
    // The panel as drawn now (Qt's coordinates); the maker's frame sizes it by the sign-in state.
    QRectF panelRect() const;
    QPushButton* makeDefaultButton() const { return m_makeDefault; }
    QPushButton* clearS3Button() const { return m_clear; }
    TRLabel* titleLabel() const { return m_titleLabel; }
    // What "Clear" does besides posting "S3 settings clear": the Amazon S3 page empties its
    // fields and stored values.
    void setClearAction(std::function<void()> action) { m_clearAction = std::move(action); }
    bool isLoginState() const { return m_isLoginState; }
    // The maker's page grows the maker's panel while it shows its registration fields.
    static qreal extraPanelHeight();

    static const QString s3SettingsClear;
    static const QString expandLogin;
    static const QString expandRegister;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void makeThisServiceDefault();
    void clearButtonForS3Clicked();
    void layOut();

    Environment m_env;
    QString m_serviceTitle;
    QRectF m_rectToDraw;
    QPushButton* m_clear;
    QPushButton* m_makeDefault;
    TRLabel* m_titleLabel = nullptr;
    std::function<void()> m_clearAction;
    bool m_isLoginState = false;
};
