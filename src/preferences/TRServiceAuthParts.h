#pragma once

#include <QRectF>
#include <QString>

class QTextEdit;
class QWidget;
class TRLabel;
class TREditorTextButton;

// The parts both sign-in blocks share: the title, the feature text and the sign-in button, laid
// out from the block's bottom edge as the blocks' numbers are given.
namespace TRServiceAuthParts {

// A rectangle given from the block's bottom-left corner, in the block's own coordinates.
QRect place(const QRectF& fromBottomLeft, qreal blockHeight);
TRLabel* makeTitle(const QString& title, QWidget* block);
QTextEdit* makeFeatureView(QWidget* block);
// The sign-in button: the editor's standalone text button style, 87 by 36, centred across the
// block, its bottom edge buttonBottom points above the block's bottom.
TREditorTextButton* makeAuthButton(qreal buttonBottom, QWidget* block);
// The title's and feature text's colours for the current appearance.
void applyColors(TRLabel* title, QTextEdit* featureView);

} // namespace TRServiceAuthParts
