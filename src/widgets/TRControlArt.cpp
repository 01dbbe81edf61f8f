#include "widgets/TRControlArt.h"

#include "foundation/TRDarkTheme.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace TRControlArt {

namespace {

QSvgRenderer* load(const QString& path)
{
    // Renderers are kept: every button draws its pictures again for each state and size.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> loaded;
    auto it = loaded.find(path);
    if (it == loaded.end()) {
        // A picture without a dark variant is asked for under both names: only one that is
        // there is opened, so that the other leaves no complaint on the terminal.
        it = loaded.insert(path, QFile::exists(path) ? std::make_shared<QSvgRenderer>(path) : nullptr);
    }
    return it.value() && it.value()->isValid() ? it.value().get() : nullptr;
}

QSvgRenderer* renderer(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    if (TRDarkTheme::isDarkMode()) {
        if (QSvgRenderer* dark = load(QStringLiteral(":/icons/controls/dark/%1.svg").arg(name)))
            return dark;
    }
    return load(QStringLiteral(":/icons/controls/%1.svg").arg(name));
}

} // namespace

bool exists(const QString& name)
{
    return renderer(name) != nullptr;
}

QSizeF size(const QString& name)
{
    QSvgRenderer* picture = renderer(name);
    return picture ? QSizeF(picture->defaultSize()) : QSizeF();
}

bool draw(QPainter& painter, const QString& name, const QRectF& rect)
{
    QSvgRenderer* picture = renderer(name);
    if (!picture)
        return false;
    picture->render(&painter, rect);
    return true;
}

QImage image(const QString& name, const QSizeF& pointSize, qreal devicePixelRatio)
{
    QSvgRenderer* picture = renderer(name);
    if (!picture || pointSize.isEmpty())
        return {};
    QImage result((pointSize * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    picture->render(&painter, QRectF(QPointF(0, 0), pointSize));
    return result;
}

} // namespace TRControlArt
