#include "preferences/TRServiceChooser.h"

#include "preferences/TRServiceLine.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
struct Row {
    int service;
    const char* title;
};
// Bottom slot first: seen from the top the column reads Tavrilen, FTP, SFTP, WebDAV, Amazon S3,
// Evernote, Dropbox, Yandex.disk, Box.com, CloudApp, Google Drive.
constexpr Row rows[]
    = {{10, "Google Drive"}, {9, "CloudApp"}, {8, "Box.com"}, {7, "Yandex.disk"}, {5, "Dropbox"}, {6, "Evernote"},
       {4, "Amazon S3"},     {3, "WebDAV"},   {1, "SFTP"},    {2, "FTP"},         {0, "Tavrilen"}};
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
    for (const Row& row : rows)
        m_rows.push_back(new TRServiceLine(row.service, QString::fromLatin1(row.title), isDefault, click, this));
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
