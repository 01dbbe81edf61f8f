#include "shell/TRDropAreaView.h"

#include "foundation/TRNativePath.h"
#include "foundation/TRServiceCatalogue.h"
#include "foundation/TRStrings.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRTavrilenAccount.h"
#include "shell/TRDropZoneProtocol.h"
#include "shell/TRZemlaDropAreaTarget.h"
#include "teamsharing/TRSlackChannel.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QUuid>

namespace {
constexpr int trRowHeight = 20;
constexpr int trHeaderHeight = 17;
constexpr int trHeaderLine = 36; // the services' header line, from the top
constexpr int trSide = 10;

QString trLocalized(const QString& english, const QString& russian)
{
    return TRStrings::getSystemLanguage() == 1 ? russian : english;
}
} // namespace

TRDropAreaView::TRDropAreaView(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    reloadData();
}

const std::vector<std::pair<int, QString>>& TRDropAreaView::serviceRows()
{
    static const std::vector<std::pair<int, QString>> rows = [] {
        std::vector<std::pair<int, QString>> listed;
        for (const TRServiceEntry* entry : TRServiceCatalogue::inOrder(&TRServiceEntry::dropZoneSlot))
            listed.emplace_back(entry->number, QString::fromLatin1(entry->dropZoneTitle));
        return listed;
    }();
    return rows;
}

bool TRDropAreaView::isSignedIn() const
{
    const auto email = m_env.settings.accounts()->tavrilen()->email();
    return email && !email->isEmpty();
}

void TRDropAreaView::setFolders(const QJsonArray& folders)
{
    m_folders = folders;
    reloadData();
}

void TRDropAreaView::reloadData()
{
    m_targets.clear();
    const int width = panelWidth - 2 * trSide;
    std::vector<std::pair<int, QString>> services;
    for (const auto& row : serviceRows())
        if (m_env.settings.isServiceConfigured(unsigned(row.first)))
            services.push_back(row);
    const bool signedIn = isSignedIn();
    const int r = int(services.size());
    const int n = signedIn ? int(m_folders.size()) : 0;
    // The height the panel takes for its rows; without the maker's account, no folder header.
    int height = 21 * (r + 1) + 20 + 22 * n + 70 - (signedIn ? 0 : 35);

    m_targets.emplace_back(TRDropAreaTarget::Editor,
                           trLocalized(QStringLiteral("Open in editor..."), QStringLiteral("Редактировать...")),
                           QRect(trSide, 5, width, trRowHeight));
    for (int i = 0; i < r; ++i) {
        TRDropAreaTarget row(TRDropAreaTarget::Service, services[std::size_t(i)].second,
                             QRect(trSide, 48 + 20 * i, width, trRowHeight));
        row.setService(services[std::size_t(i)].first);
        m_targets.push_back(row);
    }
    m_servicesHeader = r > 0 ? trHeaderLine : -1;
    m_foldersHeader = -1;
    if (signedIn) {
        // Below the services' rows, or where they would start.
        const int k = r > 0 ? r + 1 : 0;
        m_foldersHeader = trHeaderLine + (r > 0 ? qRound(float((r + 1) * 0.9f) * 23) : 0);
        for (int j = 0; j < n; ++j) {
            const QJsonObject folder = m_folders.at(j).toObject();
            const int rowTop = qRound(25 - 2.5 * r + 23 * (k + j + 1));
            TRDropAreaTarget row(TRDropAreaTarget::Folder, folder.value(QStringLiteral("title")).toString(),
                                 QRect(trSide, rowTop, width, trRowHeight));
            row.setFolder(folder);
            row.setCounter(quint64(std::max<qint64>(0, folder.value(QStringLiteral("items_count")).toInteger())));
            m_targets.push_back(row);
        }
    }
    // A team's channels under everything else, with a header of their own.
    m_teamHeader = -1;
    const QList<TeamChannel> channels = m_env.teamChannels ? m_env.teamChannels() : QList<TeamChannel>();
    if (!channels.isEmpty()) {
        int bottom = 0;
        for (const TRDropAreaTarget& target : m_targets)
            bottom = std::max(bottom, target.frame().top() + target.frame().height());
        m_teamHeader = bottom + 11;
        for (int i = 0; i < int(channels.size()); ++i) {
            // A team-sharing row: "   name" beside its team's icon.
            TRZemlaDropAreaTarget row(QRect(trSide, bottom + 20 + 22 * i, width, trRowHeight));
            TRSlackChannel channel;
            channel.name = channels[i].title;
            channel.isMember = true;
            row.targetInfoFromChannel(channel);
            row.setTeam(channels[i].teamName, channels[i].teamIcon);
            row.setChannel(channels[i].teamID, channels[i].channelID, channels[i].teamIcon);
            m_targets.push_back(row);
        }
        height = std::max(height, bottom + 20 + 22 * int(channels.size()) + 31);
    }
    // Last, the default upload service's row: where a drop on the tray icon would go.
    const QString defaultService = m_env.defaultServiceName ? m_env.defaultServiceName() : QString();
    if (!defaultService.isEmpty()) {
        int bottom = 0;
        for (const TRDropAreaTarget& target : m_targets)
            bottom = std::max(bottom, target.frame().top() + target.frame().height());
        const int rowTop = bottom + defaultRowHeight - trRowHeight;
        m_targets.emplace_back(
            TRDropAreaTarget::DefaultService,
            trLocalized(QStringLiteral("Upload to %1"), QStringLiteral("Загрузить в %1")).arg(defaultService),
            QRect(trSide, rowTop, width, trRowHeight));
        // The room below the last row, and the shadow's below the panel.
        height = std::max(height, rowTop + trRowHeight + 31);
    }
    setFixedSize(panelWidth, height);
    update();
}

const TRDropAreaTarget* TRDropAreaView::targetAt(const QPoint& point) const
{
    for (const TRDropAreaTarget& target : m_targets) {
        const QRect frame = target.frame();
        // Edges included: of two rows that touch, the upper one takes the shared edge.
        if (point.x() >= frame.left() && point.x() <= frame.left() + frame.width() && point.y() >= frame.top()
            && point.y() <= frame.top() + frame.height())
            return &target;
    }
    return nullptr;
}

void TRDropAreaView::highlight(const QPoint& point)
{
    const TRDropAreaTarget* under = targetAt(point);
    bool changed = false;
    for (TRDropAreaTarget& target : m_targets) {
        const bool on = &target == under;
        changed |= target.highlighted() != on;
        target.setHighlighted(on);
    }
    if (changed)
        update();
}

QPainterPath TRDropAreaView::panelPath() const
{
    const int w = width();
    const int h = height();
    QPainterPath panel;
    if (m_roundedTop) {
        panel.moveTo(trSide, 7);
        panel.quadTo(trSide, 0, trSide + 7, 0);
        panel.lineTo(w - trSide - 7, 0);
        panel.quadTo(w - trSide, 0, w - trSide, 7);
    } else {
        panel.moveTo(trSide, 0);
        panel.lineTo(w - trSide, 0);
    }
    panel.lineTo(w - trSide, h - 27);
    panel.quadTo(w - trSide, h - 20, w - trSide - 7, h - 20);
    panel.lineTo(trSide + 7, h - 20);
    panel.quadTo(trSide, h - 20, trSide, h - 27);
    panel.closeSubpath();
    return panel;
}

void TRDropAreaView::setRoundedTop(bool rounded)
{
    if (m_roundedTop == rounded)
        return;
    m_roundedTop = rounded;
    update();
}

void TRDropAreaView::setDrawsShadow(bool draws)
{
    if (m_drawsShadow == draws)
        return;
    m_drawsShadow = draws;
    update();
}

void TRDropAreaView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const QPainterPath panel = panelPath();
    if (m_drawsShadow) {
        // A soft shadow under the panel.
        for (int i = 6; i > 0; --i)
            painter.fillPath(panel.translated(0, i), QColor(0, 0, 0, 10));
    }
    painter.fillPath(panel, QColor(0xFDFDFD));
    QFont headerFont = font();
    headerFont.setPointSize(8);
    // The label interrupts the header's line.
    const auto header = [&](int y, const QString& text) {
        painter.fillRect(QRect(trSide, y, w - 2 * trSide, 1), QColor(0xBCBCBC));
        painter.setFont(headerFont);
        const int textWidth = QFontMetrics(headerFont).horizontalAdvance(text) + 4;
        const QRect label(trSide + 4, y - trHeaderHeight / 2, textWidth, trHeaderHeight);
        painter.fillRect(label, QColor(0xFDFDFD));
        painter.setPen(QColor(0xBCBCBC));
        painter.drawText(label, Qt::AlignCenter, text);
    };
    if (m_servicesHeader >= 0)
        header(m_servicesHeader, trLocalized(TRStrings::text(QStringLiteral("TRNotification"), "TRServicesString"),
                                             QStringLiteral("Сервисы")));
    if (m_foldersHeader >= 0)
        header(m_foldersHeader, trLocalized(TRStrings::text(QStringLiteral("TRNotification"), "TRFoldersString"),
                                            QStringLiteral("Папки Tavrilen")));
    if (m_teamHeader >= 0)
        header(m_teamHeader, trLocalized(QStringLiteral("Team"), QStringLiteral("Команда")));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const TRDropAreaTarget& target : m_targets)
        target.draw(painter);
}

void TRDropAreaView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !(data->hasUrls() || data->hasImage() || data->hasText()))
        return;
    m_isMouseIn = true;
    highlight(event->position().toPoint());
    event->acceptProposedAction();
}

void TRDropAreaView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_isMouseIn)
        return;
    highlight(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(targetAt(event->position().toPoint()) != nullptr);
}

void TRDropAreaView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_isMouseIn = false;
    highlight(QPoint(-1, -1));
    if (m_env.hideIfNeeded)
        m_env.hideIfNeeded();
}

void TRDropAreaView::dropEvent(QDropEvent* event)
{
    const TRDropAreaTarget* target = targetAt(event->position().toPoint());
    if (!m_isMouseIn || !target || !event->mimeData()) {
        event->ignore();
        return;
    }
    m_isMouseIn = false;
    const TRDropAreaTarget chosen = *target;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (dispatch(*event->mimeData(), chosen) && m_env.taken)
        m_env.taken();
    highlight(QPoint(-1, -1));
    if (m_env.hideIfNeeded)
        m_env.hideIfNeeded();
}

void TRDropAreaView::mouseReleaseEvent(QMouseEvent*)
{
    // A click closes the panel: it only takes drops.
    if (m_env.hideIfNeeded)
        m_env.hideIfNeeded();
}

bool TRDropAreaView::dispatch(const QMimeData& data, const TRDropAreaTarget& target)
{
    if (!m_delegate)
        return false;
    // A text the default service's reading leaves goes on as below, as a link or a file.
    if (target.kind() == TRDropAreaTarget::DefaultService && dispatchToDefaultService(data))
        return true;
    QList<QUrl> urls = data.urls();
    QStringList files;
    QUrl address;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files << TRNativePath::localFile(url);
        else if (address.isEmpty())
            address = url;
    }
    if (data.hasImage() && files.isEmpty()) {
        const QImage picture = qvariant_cast<QImage>(data.imageData());
        if (!picture.isNull()) {
            auto image = TRImage::initWithSimpleImage(picture);
            image->setTitle(m_env.titles.withItemName(QStringLiteral("Web Image"), QStringLiteral("image")));
            switch (target.kind()) {
            case TRDropAreaTarget::Folder:
                m_delegate->droppedImage(image, target.folder());
                break;
            case TRDropAreaTarget::Editor:
                m_delegate->droppedImageOnEditor(image);
                break;
            case TRDropAreaTarget::Service:
                m_delegate->droppedImage(image, target.service());
                break;
            case TRDropAreaTarget::Channel:
            case TRDropAreaTarget::DefaultService:
                // A channel takes files only; the default service reads drops its own way.
                return false;
            }
            return true;
        }
        if (address.isEmpty())
            return false;
        switch (target.kind()) {
        case TRDropAreaTarget::Folder:
            m_delegate->droppedImageURL(address, target.folder());
            break;
        case TRDropAreaTarget::Editor:
            m_delegate->droppedImageURLOnEditor(address);
            break;
        case TRDropAreaTarget::Service:
            m_delegate->droppedImageURL(address, target.service());
            break;
        case TRDropAreaTarget::Channel:
        case TRDropAreaTarget::DefaultService:
            return false;
        }
        return true;
    }
    if (!files.isEmpty()) {
        dropFiles(files, target);
        return true;
    }
    if (!address.isEmpty()) {
        dropSiteUrl(address, target);
        return true;
    }
    if (!data.hasText() || data.text().trimmed().isEmpty())
        return false;
    // A text that is one web address is that address; any other text goes as a text file.
    const QString text = data.text();
    const QUrl link(text.trimmed(), QUrl::StrictMode);
    if (link.isValid() && (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"))
        && !link.host().isEmpty() && !text.trimmed().contains(QLatin1Char(' '))) {
        dropSiteUrl(link, target);
        return true;
    }
    const QString folder = m_env.tmpDir ? m_env.tmpDir() : QDir::tempPath();
    QDir().mkpath(folder);
    const QString name = m_env.titles.withItemName(QStringLiteral("Text"), QStringLiteral("text/plain"));
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1 %2.txt")
            .arg(safe.isEmpty() ? QStringLiteral("Text") : safe, QUuid::createUuid().toString(QUuid::Id128).left(8)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text.toUtf8()) < 0 || !file.flush())
        return false;
    file.close();
    dropFiles({path}, target);
    return true;
}

void TRDropAreaView::dropFiles(const QStringList& paths, const TRDropAreaTarget& target)
{
    switch (target.kind()) {
    case TRDropAreaTarget::Folder:
        m_delegate->droppedFilenames(paths, target.folder());
        break;
    case TRDropAreaTarget::Editor:
        m_delegate->droppedFilenamesOnEditor(paths);
        break;
    case TRDropAreaTarget::Service:
        m_delegate->droppedFilenames(paths, target.service());
        break;
    case TRDropAreaTarget::Channel:
        m_delegate->droppedFilenamesOnChannel(paths, target.teamID(), target.channelID());
        break;
    case TRDropAreaTarget::DefaultService:
        m_delegate->droppedFilenames(paths);
        break;
    }
}

void TRDropAreaView::dropSiteUrl(const QUrl& url, const TRDropAreaTarget& target)
{
    switch (target.kind()) {
    case TRDropAreaTarget::Folder:
        m_delegate->droppedSiteURL(url, target.folder());
        break;
    case TRDropAreaTarget::Editor:
        m_delegate->droppedSiteURLOnEditor(url);
        break;
    case TRDropAreaTarget::Service:
        m_delegate->droppedSiteURL(url, target.service());
        break;
    case TRDropAreaTarget::Channel:
        // A channel takes files only.
        break;
    case TRDropAreaTarget::DefaultService:
        m_delegate->droppedSiteURL(url);
        break;
    }
}

bool TRDropAreaView::dispatchToDefaultService(const QMimeData& data)
{
    QStringList files;
    QUrl address;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
        else if (address.isEmpty())
            address = url;
    }
    if (data.hasImage() && files.isEmpty()) {
        const QImage picture = qvariant_cast<QImage>(data.imageData());
        if (!picture.isNull()) {
            // As the tray icon takes a browser's picture: untitled, its source said.
            auto image = TRImage::initWithSimpleImage(picture);
            image->setSource(QStringLiteral("Browser TIFF image"));
            m_delegate->droppedImage(image);
            return true;
        }
        // The picture's data did not come: its address is fetched instead.
        if (address.isEmpty())
            return false;
        m_delegate->droppedImageURL(address);
        return true;
    }
    if (!files.isEmpty()) {
        m_delegate->droppedFilenames(files);
        return true;
    }
    if (!address.isEmpty()) {
        m_delegate->droppedSiteURL(address);
        return true;
    }
    return false;
}
