#include "PaneInput.h"

#include "UserInput.h"
#include "support/EventWaits.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace tavrilen::test::input {

bool choose(QComboBox& box, int index)
{
    if (!click(box))
        return false;
    QAbstractItemView* list = box.view();
    if (!waitUntil([&] { return list->isVisible(); }, 3000))
        return false;
    const QRect item = list->visualRect(box.model()->index(index, 0));
    if (!item.isValid() || !click(*list->viewport(), item.center()))
        return false;
    return waitUntil([&] { return !list->isVisible(); }, 3000);
}

} // namespace tavrilen::test::input
