#pragma once

#include <QObject>
#include <QSet>

#include <functional>

class QWidget;
class TRTerminator;

// Counts the program's ordinary windows in and out of the foreground as they are shown and
// hidden (or closed, or destroyed), whichever part made them: the editor, the viewer, the
// preferences, the login and About windows, the server notices, the recording frame, dialogs.
// Tool windows, pop-ups, tooltips, the capture overlays and the drop zone are not counted. The
// first window shown while none is open is raised and given the focus (TRTerminator). Main
// thread only.
class TRForegroundWindows : public QObject {
    Q_OBJECT
public:
    // shown: every ordinary window that is shown, after it was counted in; none does nothing.
    TRForegroundWindows(TRTerminator& terminator, std::function<void(QWidget* window)> shown = {},
                        QObject* parent = nullptr);
    ~TRForegroundWindows() override;

    // Whether the window is one of those counted.
    static bool isOrdinary(const QWidget& window);
    int counted() const { return int(m_counted.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void countIn(QWidget* window);
    void countOut(QWidget* window);

    TRTerminator& m_terminator;
    std::function<void(QWidget*)> m_shown;
    QSet<QWidget*> m_counted;
};
