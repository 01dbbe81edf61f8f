#pragma once

#include <QString>
#include <QWidget>

// A picture of the controls' art (TRControlArt) stretched over the view, drawn afresh at the
// screen's resolution; it takes no clicks.
class TRArtView : public QWidget {
    Q_OBJECT
public:
    explicit TRArtView(const QString& name, QWidget* parent = nullptr);

    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};
