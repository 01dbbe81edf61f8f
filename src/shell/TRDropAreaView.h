#pragma once

#include "shell/TRDropAreaTarget.h"

#include <QJsonArray>
#include <QPainterPath>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class QMimeData;
class TRDropZoneProtocol;
class TRFilenameTemplate;
class TRSettingsManager;

// The drop zone's panel: the editor row, a row per configured upload service, while the user is
// signed in to the maker's cloud a row per folder there, and last the default upload service's
// row (where the program offers one). A drag highlights the row under the pointer; a drop
// reads the dragged content (files, an image, a web address, or a text, which goes as a text
// file) and hands it to the delegate for that row. The default service's row reads it as a drop
// on the tray icon would be read: an image as the browser's picture, untitled.
class TRDropAreaView : public QWidget {
    Q_OBJECT
public:
    struct TeamChannel {
        QString teamID;
        QString channelID;
        QString title;
        QImage teamIcon;
        QString teamName = {};
    };
    struct Environment {
        TRSettingsManager& settings;
        TRFilenameTemplate& titles;
        // Where a dropped text is written to go as a file.
        std::function<QString()> tmpDir;
        // After a drop, and a moment after a drag left the panel.
        std::function<void()> hideIfNeeded;
        // The channels of a team that take dropped files, under the other rows; none: no such rows.
        std::function<QList<TeamChannel>()> teamChannels = {};
        // The name of the default upload service, for the last row; none: no such row.
        std::function<QString()> defaultServiceName = {};
        // A drop was handed on: the user sees a sign of it (the panel itself goes at once).
        std::function<void()> taken = {};
    };

    // The height of the default service's row with its gap above it.
    static constexpr int defaultRowHeight = 25;

    static constexpr int panelWidth = 236;

    explicit TRDropAreaView(Environment environment, QWidget* parent = nullptr);

    void setDropzoneDelegate(TRDropZoneProtocol* delegate) { m_delegate = delegate; }
    void setFolders(const QJsonArray& folders);
    void reloadData();
    // The service numbers of the rows, in the order the rows show.
    static const std::vector<std::pair<int, QString>>& serviceRows();

    const std::vector<TRDropAreaTarget>& targets() const { return m_targets; }
    // The row at the point (edges included, the upper row first); none outside every row.
    const TRDropAreaTarget* targetAt(const QPoint& point) const;
    bool isMouseIn() const { return m_isMouseIn; }
    bool isSignedIn() const;

    // The panel's outline in the view: it hangs flat from the bar above it, with rounded lower
    // corners; over a bar below it, all four corners are rounded.
    QPainterPath panelPath() const;
    void setRoundedTop(bool rounded);
    // Without a compositing manager the panel's soft shadow would draw black: none is drawn.
    void setDrawsShadow(bool draws);

    // Reads what was dropped and hands it to the delegate as the row says. False when nothing
    // was dispatched.
    bool dispatch(const QMimeData& data, const TRDropAreaTarget& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void highlight(const QPoint& point);
    void dropFiles(const QStringList& paths, const TRDropAreaTarget& target);
    void dropSiteUrl(const QUrl& url, const TRDropAreaTarget& target);
    // The default service's row: the tray icon's reading of a drop.
    bool dispatchToDefaultService(const QMimeData& data);

    Environment m_env;
    TRDropZoneProtocol* m_delegate = nullptr;
    QJsonArray m_folders;
    std::vector<TRDropAreaTarget> m_targets;
    int m_servicesHeader = -1;
    int m_foldersHeader = -1;
    int m_teamHeader = -1;
    bool m_isMouseIn = false;
    bool m_roundedTop = false;
    bool m_drawsShadow = true;
};
