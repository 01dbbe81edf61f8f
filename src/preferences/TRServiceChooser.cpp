#include "preferences/TRServiceChooser.h"

#include "foundation/TRServiceCatalogue.h"
#include "foundation/TRStrings.h"
#include "preferences/TRServiceLine.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>

namespace {
// Seen from the top the column reads Tavrilen, FTP, SFTP, WebDAV, Amazon S3, Evernote, Dropbox,
// Yandex.disk, Box.com, CloudApp, Google Drive, and under them the synced folder (the stand-in
// for iCloud Drive), whose page is reached from here once it is chosen: the catalogue's chooser
// slots count from the bottom.
QString chooserRowTitle(const TRServiceEntry& row)
{
    if (row.chooserTitle)
        return QString::fromLatin1(row.chooserTitle);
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
    for (const TRServiceEntry* row : TRServiceCatalogue::inOrder(&TRServiceEntry::chooserSlot)) {
        // Google Drive's picture is drawn a little larger and further in.
        const bool drive = row->number == TRServiceCatalogue::numberOf(u"googledrive");
        const QSize iconSize = drive ? QSize(18, 18) : QSize(16, 16);
        m_rows.push_back(new TRServiceLine(row->number, chooserRowTitle(*row),
                                           chooserRowIcon(row->chooserIcon, iconSize), iconSize,
                                           drive ? QPointF(3, 0) : QPointF(), isDefault, click, this));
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
