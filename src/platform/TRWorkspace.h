#pragma once

#include <QString>
#include <QUrl>

// The desktop's ways of showing things to the user: open a URL in its default application,
// show a file selected in the file manager.
class TRWorkspace {
public:
    virtual ~TRWorkspace() = default;

    // False when the desktop has no application for the URL.
    virtual bool openURL(const QUrl& url) = 0;
    // Shows the file selected in its folder.
    virtual void selectFile(const QString& path) = 0;
};
