#pragma once

#include <QWidget>

class QTextEdit;
class TRLabel;
class TREditorTextButton;

// The signed-out face of a page whose sign-in runs in the browser: the service's title, a
// read-only text of what the service offers, and one sign-in button. The page connects the
// button and fills the text.
class TRServiceOAuthView : public QWidget {
public:
    // Frame in the parent's (top-left) coordinates.
    TRServiceOAuthView(const QRect& frame, const QString& title, QWidget* parent = nullptr);

    TRLabel* titleLabel() const { return m_titleLabel; }
    QTextEdit* featureView() const { return m_featureView; }
    TREditorTextButton* authButton() const { return m_authButton; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TRLabel* m_titleLabel;
    QTextEdit* m_featureView;
    TREditorTextButton* m_authButton;
};
