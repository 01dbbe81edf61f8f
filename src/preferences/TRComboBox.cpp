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
    // The two below may refill the box: they run once the box has finished its own handling.
    connect(
        lineEdit(), &QLineEdit::editingFinished, this,
        [this] {
            if (m_textEndEditing)
                m_textEndEditing(currentText(), this);
        },
        Qt::QueuedConnection);
    connect(
        this, &QComboBox::activated, this,
        [this](int index) {
            if (m_choice && index >= 0 && index < count())
                m_choice(itemText(index), this);
        },
        Qt::QueuedConnection);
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
