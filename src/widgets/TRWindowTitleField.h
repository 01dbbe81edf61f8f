#pragma once

#include <QLineEdit>
#include <QString>

class TRNotificationCenter;

// The editable image title of the editor's and the viewer's top bars: grey centred text over
// the left cap and centre of the name field's picture ("fldName_left", "fldName_center"); the
// file-type selector draws the rest. Taking the focus never selects the title by itself (only
// selectTextManually does) and asks the editor to drop its selections.
class TRWindowTitleField : public QLineEdit {
    Q_OBJECT
public:
    static const QString cancelAllSelectionsInEditor;

    // The notification centre may be null: nothing is posted.
    explicit TRWindowTitleField(TRNotificationCenter* notifications = nullptr, QWidget* parent = nullptr);

    // True from taking the focus until editing of the title ends (Return, or the focus leaving).
    // The editor window lets Esc end the renaming while it holds.
    bool isEditing() const { return m_isEditing; }

    void updateCache();
    // The rename command: edits with the whole title selected.
    void selectTextManually();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TRNotificationCenter* m_notifications;
    bool m_isEditing = false;
    bool m_hasPicture = false;
};
