#pragma once

#include <QWidget>

class QTextEdit;
class TRHorstackedTextField;
class TRLabel;
class TREditorTextButton;

// The signed-out face of a page that signs in with an e-mail address and a password: title,
// what the service offers, the two fields drawn as one box, and the sign-in button. Tab moves
// between the two fields.
class TRServicePasswordAuthView : public QWidget {
public:
    TRServicePasswordAuthView(const QRect& frame, const QString& title, QWidget* parent = nullptr);

    TRLabel* titleLabel() const { return m_titleLabel; }
    QTextEdit* featureView() const { return m_featureView; }
    TRHorstackedTextField* loginField() const { return m_loginField; }
    TRHorstackedTextField* passField() const { return m_passField; }
    TREditorTextButton* authButton() const { return m_authButton; }

protected:
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TRLabel* m_titleLabel;
    QTextEdit* m_featureView;
    TRHorstackedTextField* m_loginField;
    TRHorstackedTextField* m_passField;
    TREditorTextButton* m_authButton;
};
