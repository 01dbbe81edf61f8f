#pragma once

#include "support/EventWaits.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace tavrilen::test {

// A window of another program (a file manager, a browser) that starts a drag of what content
// makes when it is pressed: the test presses it with the pointer, as a user does.
class DragSource : public QWidget {
public:
    explicit DragSource(std::function<QMimeData*()> content)
        : m_content(std::move(content))
    {
        setWindowTitle("Drag source");
        setGeometry(40, 300, 160, 120);
    }

    // Shows the window and waits until the desktop shows it, so that the pointer can press it.
    bool showOnScreen()
    {
        show();
        return waitUntil([this] { return windowHandle() && windowHandle()->isExposed(); }, 10000);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        drag->setMimeData(m_content());
        drag->exec(Qt::CopyAction);
    }

private:
    std::function<QMimeData*()> m_content;
};

} // namespace tavrilen::test
