#pragma once

#include <QRect>
#include <QWidget>

class QCheckBox;
class QPushButton;
class TRNotificationCenter;
class TRServiceLogoutLine;
class TRSettingsManager;

// The frame shared by the cloud services' pages (Dropbox, Evernote, Yandex Disk, Box, CloudApp,
// Google Drive, iCloud Drive): the background, the page's rounded panel, "Make default", the
// public-links check box of Dropbox and Google Drive, and the one sign-out line that every page
// shown here fills. The pane names the service, then hands over the page, already placed.
//
// The widget reaches up to the pane's top edge: the button row sits above the page, over its
// title, where the frame's numbers (counted from its bottom edge) put it.
class TRServiceBackView : public QWidget {
public:
    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter* notifications = nullptr;
        bool russian = false;
    };

    TRServiceBackView(Environment environment, QSize size, QWidget* parent = nullptr);

    // "Dropbox", "Evernote", "Yandex.disk", "Box.com", "CloudApp", "Google Drive" or "iCloud".
    void setServiceName(const QString& name) { m_serviceName = name; }
    QString serviceName() const { return m_serviceName; }
    // Shows the page (hiding the one shown before), hands it the sign-out line when it answers
    // TRServiceViewProtocol, and lays the button row out for the service's name.
    void setInformativeView(QWidget* page);
    QWidget* informativeView() const { return m_page; }
    // The page's place when it was handed over; the panel is drawn from it.
    QRect infRect() const { return m_infRect; }
    // The panel as drawn: the page's place without its top 40 points, grown by half a point.
    QRectF panelRect() const;
    // Disabled and titled "Default" when the shown service is the default upload service.
    void setIsDefault(bool isDefault);
    QPushButton* makeDefaultButton() const { return m_makeDefault; }
    TRServiceLogoutLine* logoutLine() const { return m_logoutLine; }
    // The public-links check boxes: none until Dropbox's or Google Drive's page is first shown.
    QCheckBox* dropboxButton() const { return m_dropboxButton; }
    QCheckBox* googleDriveButton() const { return m_googleDriveButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void makeThisServiceDefault();
    QCheckBox* makeLinksCheckBox(bool dropbox);
    void placeRow(QCheckBox* checkBox);
    void applyButtonColours();

    Environment m_env;
    QString m_serviceName;
    QWidget* m_page = nullptr;
    QRect m_infRect;
    TRServiceLogoutLine* m_logoutLine;
    QPushButton* m_makeDefault;
    QCheckBox* m_dropboxButton = nullptr;
    QCheckBox* m_googleDriveButton = nullptr;
};
