#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for the password of an S3 settings file. Only Latin characters are kept while typing
// (a warning says so) and spaces are removed when editing ends.
class TRS3PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    explicit TRS3PasswordPrompt(QWidget* parent = nullptr);

    QString password() const;
    // Whether a character may be part of a password: printable ASCII, "§" and "±".
    static bool isAllowed(QChar character);

private:
    void edited(const QString& text);

    QLineEdit* m_field;
    QLabel* m_warning;
};
