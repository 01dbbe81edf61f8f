#pragma once

#include "shell/TRLastUploadEntry.h"

#include <QMenu>

#include <functional>

class TRLastImagesInfo;
class TRTagTooltipWindow;
class TRWorkspace;

// The status menu's "Latest Uploads": the eight newest lines of the upload history, read again
// each time the submenu opens. Tray menus on Linux are drawn by the panel, which shows plain
// items only, so a row is a submenu titled with the upload's title and thumbnail that shows the
// date and destination and offers the row's two clicks: open the link in the browser, or copy
// it (with "Link copied" under the tray icon when the start-up tooltip is on). A line that
// cannot be read is left out; the others still show. The rows are made once and reused, so
// opening the submenu again and again costs nothing more each time.
class TRLastUploadsMenu : public QMenu {
    Q_OBJECT
public:
    struct Environment {
        TRLastImagesInfo& history;
        QString thumbsDir;
        TRWorkspace& workspace; // the browser
        TRTagTooltipWindow& tooltip;
        // Puts the link on the clipboard as the clipboard copy flags allow.
        std::function<void(const QString& link)> copyLink;
        // The Appearance "Show Startup Tooltip" flag.
        std::function<bool()> showTooltip;
    };

    static constexpr int maxRows = 8;
    // The width a title may take in the row's bold 14-point font before it is shortened.
    static constexpr int titleWidth = 221;

    explicit TRLastUploadsMenu(Environment environment, QWidget* parent = nullptr);

    // Rebuilds the rows from the history file.
    void reloadLastUploads();
    // Whether the history holds an upload (the status menu shows the item only then).
    bool hasUploads() const;
    // The entries the rows show, newest first.
    const QList<TRLastUploadEntry>& entries() const { return m_entries; }

    void openLink(const TRLastUploadEntry& entry);
    void copyLink(const TRLastUploadEntry& entry);

    // The title cut at its end to fit the width, "…" appended where it was cut. Only its first
    // longestTitle characters are measured: no row can show more.
    static QString truncatedTitle(const QString& title, const QFont& font, int width);
    static QFont titleFont();
    // More than a row of titleWidth points can show in any font.
    static constexpr int longestTitle = 300;

private:
    QIcon iconFor(const TRLastUploadEntry& entry) const;
    // The row at the index, made the first time and reused by every later opening.
    QMenu* rowAt(int index);

    Environment m_env;
    QList<TRLastUploadEntry> m_entries;
    QList<QMenu*> m_rows;
};
