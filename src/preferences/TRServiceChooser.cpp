#include "preferences/TRServiceChooser.h"

#include "foundation/TRStrings.h"
#include "preferences/TRServiceLine.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>

namespace {
struct Row {
    int service;
    const char* title;
    const char* icon; // the image in resources/icons/services
};
// Bottom slot first: seen from the top the column reads Tavrilen, FTP, SFTP, WebDAV, Amazon S3,
// Evernote, Dropbox, Yandex.disk, Box.com, CloudApp, Google Drive, and under them the synced
// folder (the stand-in for iCloud Drive), whose page is reached from here once it is chosen.
constexpr Row rows[] = {{13, nullptr, "icloud"},
                        {10, "Google Drive", "GoogleDrive_16x16"},
                        {9, "CloudApp", "iconCloudApp_16x16"},
                        {8, "Box.com", "iconBoxCom_16x16"},
                        {7, "Yandex.disk", "iconYaDisk_16x16"},
                        {5, "Dropbox", "iconDropbox_16x16"},
                        {6, "Evernote", "iconEvernote_16x16"},
                        {4, "Amazon S3", "iconS3"},
                        {3, "WebDAV", "iconFTP"},
                        {1, "SFTP", "iconFTP"},
                        {2, "FTP", "iconFTP"},
                        {0, "Tavrilen", "iconTavrilen_16x16"}};

QString chooserRowTitle(const Row& row)
{
    if (row.title)
        return QString::fromLatin1(row.title);
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Синхр. папка") : QStringLiteral("Synced Folder");
}

// The icon drawn sharp at its size on screens of one and of two pixels per point.
QIcon chooserRowIcon(const char* name, QSize size)
{
    QSvgRenderer renderer(QStringLiteral(":/icons/services/%1.svg").arg(QString::fromLatin1(name)));
    if (!renderer.isValid())
        return QIcon();
    QIcon icon;
    for (const int ratio : {1, 2}) {
        QPixmap pixmap(size * ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(ratio);
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

TRServiceChooser::TRServiceChooser(int width, std::function<int()> defaultService, std::function<void(int)> change,
                                   QWidget* parent)
    : QWidget(parent)
    , m_defaultService(std::move(defaultService))
    , m_change(std::move(change))
{
    setObjectName(QStringLiteral("TRServiceChooser"));
    setFixedSize(width, rowHeight * rowCount);
    const auto isDefault = [this](int service) { return m_defaultService && m_defaultService() == service; };
    const auto click = [this](TRServiceLine* row) {
        if (m_change)
            m_change(row->service());
        for (TRServiceLine* other : m_rows)
            other->setSelected(false);
        row->setSelected(true);
    };
    for (const Row& row : rows) {
        // Google Drive's picture is drawn a little larger and further in.
        const bool drive = row.service == 10;
        const QSize iconSize = drive ? QSize(18, 18) : QSize(16, 16);
        m_rows.push_back(new TRServiceLine(row.service, chooserRowTitle(row), chooserRowIcon(row.icon, iconSize),
                                           iconSize, drive ? QPointF(3, 0) : QPointF(), isDefault, click, this));
    }
    reorder();
    updateUI();
}

void TRServiceChooser::updateUI()
{
    QMetaObject::invokeMethod(
        this, [this] { reorder(); }, Qt::QueuedConnection);
}

void TRServiceChooser::reorder()
{
    const int current = m_defaultService ? m_defaultService() : -1;
    std::vector<TRServiceLine*> order;
    TRServiceLine* defaultRow = nullptr;
    for (TRServiceLine* row : m_rows) {
        if (row->service() == current)
            defaultRow = row;
        else
            order.push_back(row);
    }
    if (defaultRow)
        order.push_back(defaultRow);
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        order[slot]->setGeometry(0, int(rowCount - 1 - slot) * rowHeight, width(), rowHeight);
        order[slot]->update();
    }
}

void TRServiceChooser::selectService(int service)
{
    for (TRServiceLine* row : m_rows)
        row->setSelected(row->service() == service);
}

void TRServiceChooser::setServiceInTune(int service, bool inTune)
{
    if (TRServiceLine* row = rowForService(service))
        row->setInTune(inTune);
}

TRServiceLine* TRServiceChooser::rowForService(int service) const
{
    for (TRServiceLine* row : m_rows)
        if (row->service() == service)
            return row;
    return nullptr;
}

QStringList TRServiceChooser::titlesFromTop() const
{
    std::vector<TRServiceLine*> sorted = m_rows;
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    QStringList titles;
    for (TRServiceLine* row : sorted)
        titles << row->title();
    return titles;
}

void TRServiceChooser::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor(0x2c, 0x2c, 0x2c));
}
