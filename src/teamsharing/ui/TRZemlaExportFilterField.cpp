#include "teamsharing/ui/TRZemlaExportFilterField.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRStrings.h"

#include <QKeyEvent>
#include <QPainter>

TRZemlaExportFilterField::TRZemlaExportFilterField(const QRect& frame, QWidget* parent)
    : QLineEdit(parent)
{
    setGeometry(frame);
    setFrame(false);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(14);
    setFont(font);
    setTextMargins(10, 0, 10, 0);
    setPlaceholderText(TRStrings::text(QStringLiteral("TRZemlaExport"), QStringLiteral("Filter placeholder")));
    const bool dark = TRDarkTheme::isDarkMode();
    setStyleSheet(dark ? QStringLiteral("QLineEdit { background: transparent; color: #e8e8ea; }")
                       : QStringLiteral("QLineEdit { background: transparent; color: black; }"));
    QPalette colours = palette();
    colours.setColor(QPalette::PlaceholderText, QColor(0xaf, 0xad, 0xaa));
    setPalette(colours);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_delegate.filterChanged)
            m_delegate.filterChanged(text);
    });
}

void TRZemlaExportFilterField::keyPressEvent(QKeyEvent* event)
{
    const auto call = [event](const std::function<void()>& step) {
        if (step)
            step();
        event->accept();
    };
    switch (event->key()) {
    case Qt::Key_Down:
        return call(m_delegate.keyArrowDown);
    case Qt::Key_Up:
        return call(m_delegate.keyArrowUp);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return call(m_delegate.keyEnter);
    case Qt::Key_Escape:
        // Escape empties the filter; every conversation comes back. Once it is empty, Escape
        // goes on to the pop-up, which closes on any key that reaches it.
        if (text().isEmpty())
            return event->ignore();
        clear();
        if (m_delegate.filterChanged)
            m_delegate.filterChanged(QString());
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TRZemlaExportFilterField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const bool dark = TRDarkTheme::isDarkMode();
        painter.fillRect(rect(), dark ? QColor(0x24, 0x25, 0x28) : Qt::white);
        painter.fillRect(QRect(0, 0, width(), 1), dark ? QColor(0x3a, 0x3b, 0x3f) : QColor(0xeb, 0xeb, 0xeb));
        painter.fillRect(QRect(0, height() - 1, width(), 1),
                         dark ? QColor(0x3a, 0x3b, 0x3f) : QColor(0xeb, 0xeb, 0xeb));
    }
    QLineEdit::paintEvent(event);
}
