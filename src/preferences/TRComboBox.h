#pragma once

#include <QComboBox>

#include <functional>

// An editable list of names that reports the user's typing: while the text changes, and when
// the user ends editing it (Return, or the focus leaves); and the name picked from its list.
class TRComboBox : public QComboBox {
public:
    using Action = std::function<void(const QString& text, TRComboBox* box)>;

    explicit TRComboBox(QWidget* parent = nullptr);

    void setTextChangeAction(Action action) { m_textChange = std::move(action); }
    void setTextEndEditingAction(Action action) { m_textEndEditing = std::move(action); }
    void setChoiceAction(Action action) { m_choice = std::move(action); }

    // Replaces the items, keeping what the field shows and where the cursor is; reports nothing.
    void replaceItems(const QStringList& items);

private:
    Action m_textChange;
    Action m_textEndEditing;
    Action m_choice;
};
