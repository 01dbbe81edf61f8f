#include "editor/TRImageEditorPrinting.h"

#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorWindow.h"
#include "image/TRImage.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

TRImageEditorPrinting::TRImageEditorPrinting(TRImageEditor& editor)
    : m_editor(editor)
{
}

TRImageEditorPrinting::~TRImageEditorPrinting() = default;

void TRImageEditorPrinting::toolbarPrint()
{
    const std::shared_ptr<TRImage> image = m_editor.image();
    if (!image)
        return;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_dialog = std::make_unique<QPrintDialog>(m_printer.get(), &m_editor.window());
    QPrinter* printer = m_printer.get();
    QObject::connect(m_dialog.get(), qOverload<QPrinter*>(&QPrintDialog::accepted), m_dialog.get(),
                     [printer, image] { printImage(*printer, image->bitmap(), image->size()); });
    m_dialog->open();
}

bool TRImageEditorPrinting::printImage(QPrinter& printer, const QImage& image, const QSizeF& points)
{
    if (image.isNull())
        return false;
    const QSizeF size = points.isEmpty() ? QSizeF(image.size()) : points;
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // Turned with the image, so that a wide image fills a page on its side.
    printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().fullRectPoints();
    const qreal scale = std::min({1.0, page.width() / size.width(), page.height() / size.height()});
    // Points to the painter's device pixels.
    const qreal toDevice = printer.resolution() / 72.0;
    const QSizeF drawn = size * scale * toDevice;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), drawn), image);
    return painter.end();
}
