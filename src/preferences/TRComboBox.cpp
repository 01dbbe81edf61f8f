#include "preferences/TRComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

TRComboBox::TRComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Typed text never becomes an item: only the listed names are fonts.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_textChange)
            m_textChange(text, this);
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_textEndEditing)
            m_textEndEditing(currentText(), this);
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_choice && index >= 0)
            m_choice(itemText(index), this);
    });
}

void TRComboBox::replaceItems(const QStringList& items)
{
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}
