/*
 * Paints the named art across its whole rectangle on every repaint, while mouse events pass
 * through the view.
 */
#include "widgets/TRArtView.h"

#include "widgets/TRControlArt.h"

#include <QPainter>

TRArtView::TRArtView(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TRArtView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TRControlArt::draw(painter, m_name, QRectF(rect()));
}
