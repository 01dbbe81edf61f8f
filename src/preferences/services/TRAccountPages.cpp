#include "preferences/services/TRAccountPages.h"

#include "preferences/services/TRServicePageTable.h"

QWidget* TRAccountPages::makePage(int service, QSize size, QWidget* parent) const
{
    return TRServicePageTable::make(service, {m_parts, nullptr}, size, parent);
}
