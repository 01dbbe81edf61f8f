#pragma once

#include "widgets/TRMouseTrackerProtocol.h"

#include <QAbstractButton>

class TRMouseTrackerDelegate;

// An invisible hover zone: tells its delegate when the pointer enters and leaves it. Its title
// is its alternate title.
class TRMouseTracker : public QAbstractButton, public TRMouseTrackerProtocol {
    Q_OBJECT
public:
    explicit TRMouseTracker(QWidget* parent = nullptr);

    QRect frame() const override { return geometry(); }
    QWidget* superview() const override { return parentWidget(); }
    QString title() const override { return m_alternateTitle; }
    void setAlternateTitle(const QString& title) { m_alternateTitle = title; }

    // Not owned.
    TRMouseTrackerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TRMouseTrackerDelegate* delegate) { m_delegate = delegate; }

protected:
    void paintEvent(QPaintEvent*) override { }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_alternateTitle;
    TRMouseTrackerDelegate* m_delegate = nullptr;
};
