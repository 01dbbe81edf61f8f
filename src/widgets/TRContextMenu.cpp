/*
 * Builds, sizes and drives a pop-up menu whose rows are child widgets of its view. Adding a row
 * puts it in m_items and its bottom-up frame at the same index in m_frames, then sizes the window
 * and lays the rows out. The rows and an open submenu report the pointer back to the menu, which
 * moves the selection and opens submenus. Two single-shot timers delay deselecting and closing, so
 * the pointer has time to cross from a row into its submenu.
 */
#include "widgets/TRContextMenu.h"

#include "foundation/TRGeometry.h"
#include "widgets/TRContextMenuSeparator.h"
#include "widgets/TRContextMenuSubmenu.h"
#include "widgets/TRContextMenuTextItem.h"
#include "widgets/TRContextMenuView.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {
// The shadow's width and the panel's corner radius: rows start s from the window's left edge and r
// + s from its bottom.
constexpr double s = TRContextMenuView::shadowSize();
constexpr double r = TRContextMenuView::borderRadius();
} // namespace

TRContextMenu::TRContextMenu()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus)
    , m_view(new TRContextMenuView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(0, 0);
    m_submenuTimer.setSingleShot(true);
    m_submenuTimer.setInterval(submenuHideDelayMs);
    connect(&m_submenuTimer, &QTimer::timeout, this, [this] { submenuHide(); });
    m_deselectTimer.setSingleShot(true);
    m_deselectTimer.setInterval(deselectDelayMs);
    connect(&m_deselectTimer, &QTimer::timeout, this, [this] {
        // The target is a QPointer, so a row deleted while the timer ran reads as null here.
        if (m_deselectTarget)
            deselectItem(m_deselectTarget);
    });
}

TRContextMenu::~TRContextMenu()
{
    // Rows go before the submenus (child windows) they point at.
    qDeleteAll(m_items);
}

TRContextMenuTextItem* TRContextMenu::addItemWithTitle(const QString& title, const QIcon& icon, Action action)
{
    auto* item = new TRContextMenuTextItem(title, icon, std::move(action), m_view);
    item->setItemDelegate(this);
    addItem(item);
    return item;
}

TRContextMenuSubmenu* TRContextMenu::addItemWithTitle(const QString& title, const QIcon& icon, Action action,
                                                      TRContextMenu* andSubmenu)
{
    auto* item = new TRContextMenuSubmenu(title, icon, std::move(action), m_view);
    item->setItemDelegate(this);
    takeSubmenu(andSubmenu);
    item->setSubmenu(andSubmenu);
    if (andSubmenu) {
        andSubmenu->setSubmenuItem(item);
        andSubmenu->setMenuRounded(1);
    }
    addItem(item);
    return item;
}

void TRContextMenu::setSubmenu(TRContextMenu* submenu, const QString& forItemWithTitle)
{
    if (!submenu)
        return;
    TRContextMenuSubmenu* found = nullptr;
    for (TRContextMenuItem* item : std::as_const(m_items))
        if (auto* row = qobject_cast<TRContextMenuSubmenu*>(item); row && row->title() == forItemWithTitle)
            found = row;
    if (found) {
        takeSubmenu(submenu);
        found->setSubmenu(submenu);
    }
    // Runs without a match too: the submenu's link to a row is then cleared.
    submenu->setSubmenuItem(found);
}

void TRContextMenu::takeSubmenu(TRContextMenu* submenu)
{
    // Passing the window flags on keeps the submenu a window of its own; setParent with the parent
    // alone would drop its window type and embed it in this menu.
    if (submenu && submenu->parent() != this)
        submenu->setParent(this, submenu->windowFlags());
}

void TRContextMenu::addSeparator()
{
    auto* item = new TRContextMenuSeparator(m_view);
    item->setItemDelegate(this);
    addItem(item);
}

void TRContextMenu::addItem(TRContextMenuItem* item)
{
    // Frames stack upwards: after rows 22 and 11 high, the next one starts at r + s + 33.
    double widest = 0, y = r + s;
    for (const TRContextMenuItem* row : std::as_const(m_items)) {
        widest = std::max(widest, row->itemWidth());
        y += row->itemHeight();
    }
    // A wider row widens every row before it; a narrower one takes the widest width.
    if (item->itemWidth() > widest) {
        // Rows asking for 80, then 120, then 90 all end up 120 wide; a separator asks for 0 and so
        // takes the widest width.
        widest = item->itemWidth();
        for (QRectF& frame : m_frames)
            frame.setWidth(widest);
    }
    m_items << item;
    m_frames << QRectF(s, y, widest, item->itemHeight());
    item->show();
    updateSize();
}

void TRContextMenu::removeAllItems()
{
    submenuHide();
    m_deselectTimer.stop();
    // The lists are emptied before the rows are hidden, so code run by the hiding finds a menu
    // without rows. The rows go by deleteLater because one of them may still be handling the click
    // that emptied the menu.
    const QList<TRContextMenuItem*> rows = m_items;
    m_items.clear();
    m_frames.clear();
    for (TRContextMenuItem* row : rows)
        row->deleteLater();
    for (TRContextMenuItem* row : rows)
        row->hide();
}

void TRContextMenu::updateSize()
{
    double height = 2 * (r + s), widest = 0;
    for (const TRContextMenuItem* row : std::as_const(m_items)) {
        height += row->itemHeight();
        widest = std::max(widest, row->itemWidth());
    }
    resize(int(std::ceil(2 * s + widest)), int(std::ceil(height)));
    // Resizing to the size the window already has sends no resize event, so the rows are laid out
    // here as well.
    layoutItems();
}

void TRContextMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

void TRContextMenu::layoutItems()
{
    m_view->setGeometry(rect());
    // Frames count from the bottom, widgets from the top: in a window 100 high, a frame at 20 with
    // height 22 lands at 100 - 20 - 22 = 58.
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(TRGeometry::flipped(m_frames[i], height()).toAlignedRect());
}

QRectF TRContextMenu::itemFrame(const TRContextMenuItem* item) const
{
    const qsizetype index = m_items.indexOf(const_cast<TRContextMenuItem*>(item));
    return index < 0 ? QRectF() : m_frames[index];
}

TRContextMenuItem* TRContextMenu::selectedItem() const
{
    for (TRContextMenuItem* row : m_items)
        if (row->selected())
            return row;
    return nullptr;
}

int TRContextMenu::menuRounded() const
{
    return m_view->menuRounded();
}

void TRContextMenu::setMenuRounded(int rounded)
{
    m_view->setMenuRounded(rounded);
}

void TRContextMenu::setSubmenuDelegate(TRContextMenuSubmenuDelegate* delegate)
{
    m_submenuDelegate = delegate;
    m_view->setSubmenuDelegate(delegate);
}

TRContextMenuSubmenu* TRContextMenu::submenuItem() const
{
    return m_submenuItem;
}

void TRContextMenu::setSubmenuItem(TRContextMenuSubmenu* item)
{
    m_submenuItem = item;
}

void TRContextMenu::hideEvent(QHideEvent* event)
{
    submenuHide();
    QWidget::hideEvent(event);
}

void TRContextMenu::submenuHide()
{
    if (!m_openSubmenu)
        return;
    TRContextMenu* submenu = m_openSubmenu;
    // Forgotten before it is hidden, so a call coming back during hide() finds no open submenu and
    // returns, or starts no timer. The submenu's own hideEvent closes the menus nested below it.
    m_openSubmenu = nullptr;
    submenu->hide();
    submenu->setSubmenuDelegate(nullptr);
}

void TRContextMenu::deselectItem(TRContextMenuItem* item)
{
    if (item)
        item->setSelected(false);
}

void TRContextMenu::menuItemMouseEntered(TRContextMenuItem* item)
{
    m_deselectTimer.stop();
    m_deselectTarget = nullptr;
    for (TRContextMenuItem* row : std::as_const(m_items))
        row->setSelected(false);
    item->setSelected(true);
    // Another row: an open submenu goes (it would otherwise stay over the parent for good, its
    // own row keeping it from the hide timer).
    if (m_openSubmenu && m_openSubmenu->submenuItem() != item)
        submenuHide();
    if (auto* row = qobject_cast<TRContextMenuSubmenu*>(item)) {
        // Also closes this row's own submenu if it is still open, so that it is placed afresh;
        // stopping the timer keeps an earlier exit from closing it again.
        submenuHide();
        m_submenuTimer.stop();
        openSubmenuOf(row);
    }
}

void TRContextMenu::openSubmenuOf(TRContextMenuSubmenu* item)
{
    TRContextMenu* submenu = item->submenu();
    if (!submenu)
        return;
    m_openSubmenu = submenu;
    // Beside the row, overlapping this panel's shadow so the panels touch, tops in line.
    const QPoint rowTopRight = item->mapToGlobal(QPoint(item->width(), 0));
    // The row ends s before this window's right edge and the submenu's panel starts s inside its
    // own window, so going back by s makes the two panels meet.
    int x = rowTopRight.x() - int(s);
    int y = rowTopRight.y() - int(s);
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect();
    // With s = 10, this window at 500 and 200 wide, x is 680. For a submenu 150 wide the left
    // position is 680 - 200 - 150 + 40 = 370: its panel ends at 510, where this menu's panel
    // begins.
    if (x + submenu->width() > screen.x() + screen.width()) {
        // No room on the right: open on the left, the square corner next to this menu.
        x = x - width() - submenu->width() + int(4 * s);
        submenu->setMenuRounded(2);
    } else {
        submenu->setMenuRounded(1);
    }
    // Moves the submenu up when it would pass the screen's bottom: wanted at 900 and 300 high on a
    // 1080 high screen, it goes to 780.
    y = std::min(y, screen.y() + screen.height() - submenu->height());
    submenu->move(x, y);
    // Set before showing, so that a submenu appearing under the pointer can already report to this
    // menu.
    submenu->setSubmenuDelegate(this);
    submenu->show();
    submenu->raise();
}

void TRContextMenu::menuItemMouseExited(TRContextMenuItem* item)
{
    if (qobject_cast<TRContextMenuSubmenu*>(item)) {
        m_submenuTimer.stop();
        // The pointer went into the submenu: it stays, and so does the row's selection.
        if (m_openSubmenu && m_openSubmenu->selected())
            return;
        m_submenuTimer.start();
    }
    // The selection goes after 100 ms, the submenu after 500 ms. If the pointer reaches the
    // submenu in between, submenuMouseEntered stops both timers and selects the row again.
    m_deselectTarget = item;
    m_deselectTimer.start();
}

// Nothing to do here: a text row runs its own action after this call.
void TRContextMenu::menuItemMouseClicked(TRContextMenuItem*)
{
}

void TRContextMenu::submenuMouseEntered(TRContextMenu* submenu)
{
    m_deselectTimer.stop();
    m_deselectTarget = nullptr;
    for (TRContextMenuItem* row : std::as_const(m_items))
        row->setSelected(false);
    if (TRContextMenuSubmenu* row = submenu->submenuItem())
        row->setSelected(true);
    m_submenuTimer.stop();
}

void TRContextMenu::submenuMouseExited(TRContextMenu* submenu)
{
    m_submenuTimer.stop();
    // A selected row keeps its submenu open, as when the pointer has gone back from the submenu to
    // that row.
    if (submenu == m_openSubmenu && submenu->submenuItem() && !submenu->submenuItem()->selected())
        m_submenuTimer.start();
}
