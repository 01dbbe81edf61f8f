#include "preferences/TRServiceAuthParts.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRLabel.h"
#include "widgets/TREditorTextButton.h"

#include <QTextEdit>

namespace TRServiceAuthParts {

QRect place(const QRectF& fromBottomLeft, qreal blockHeight)
{
    return TRGeometry::flipped(fromBottomLeft, blockHeight).toRect();
}

TRLabel* makeTitle(const QString& title, QWidget* block)
{
    const qreal w = block->width();
    const qreal h = block->height();
    auto* label = new TRLabel(title, block);
    label->setObjectName(QStringLiteral("titleLabel"));
    QFont font = label->font();
    font.setPixelSize(24);
    label->setFont(font);
    // Fitting the text keeps the bottom-left corner, as the place is given.
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setGeometry(place(QRectF(3, h - 36, w - 16, 30), h));
    return label;
}

QTextEdit* makeFeatureView(QWidget* block)
{
    const qreal w = block->width();
    const qreal h = block->height();
    auto* text = new QTextEdit(block);
    text->setObjectName(QStringLiteral("featureView"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFrameShape(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->viewport()->setAutoFillBackground(false);
    text->setAttribute(Qt::WA_TranslucentBackground);
    text->document()->setDocumentMargin(0);
    QFont font = text->font();
    font.setPixelSize(13);
    text->setFont(font);
    text->setGeometry(place(QRectF(8, h - 81, w - 16, 35), h));
    return text;
}

TREditorTextButton* makeAuthButton(qreal buttonBottom, QWidget* block)
{
    const qreal w = block->width();
    const qreal h = block->height();
    auto* button = new TREditorTextButton(block);
    button->setObjectName(QStringLiteral("authButton"));
    button->setTag(30);
    button->setTitle(TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("TRLoginString")));
    // Centred whatever the title's length: the button keeps its width.
    button->setGeometry(place(QRectF(w / 2 - 43.5, h - buttonBottom, 87, 36), h));
    button->updateCache();
    return button;
}

void applyColors(TRLabel* title, QTextEdit* featureView)
{
    const bool dark = TRDarkTheme::isDarkMode();
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, dark ? QColor(0xe2, 0xe1, 0xe1) : QColor(0x52, 0xa6, 0xf3));
    title->setPalette(palette);
    title->sizeToFit();
    palette = featureView->palette();
    palette.setColor(QPalette::Text, dark ? QColor(0xe2, 0xe1, 0xe1) : QColor(0x4a, 0x4a, 0x4a));
    palette.setColor(QPalette::Base, Qt::transparent);
    featureView->setPalette(palette);
}

} // namespace TRServiceAuthParts
