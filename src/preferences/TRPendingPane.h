#pragma once

#include "preferences/TRSettingsPane.h"

class QLabel;

// Stands in for a pane or page whose controls this version does not have yet: one plain line
// says so, so the user never meets a blank area.
class TRPendingPane : public TRSettingsPane {
public:
    TRPendingPane(const QString& name, QSize size, QWidget* parent = nullptr);

    void restore() override { }
    QString text() const;

private:
    QLabel* m_label;
};
