#pragma once

#include "preferences/services/TRAccountPageParts.h"

#include <QSize>

class QWidget;

// Makes the page of a service for the Account pane over the parts alone; none for a service whose
// page is not built or needs the program's sign-ins (TRServicePagesMaker makes those).
class TRAccountPages {
public:
    explicit TRAccountPages(TRAccountPageParts parts)
        : m_parts(std::move(parts))
    {
    }

    QWidget* makePage(int service, QSize size, QWidget* parent) const;

private:
    TRAccountPageParts m_parts;
};
