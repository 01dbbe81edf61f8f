#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

// The inside of the editor's tooltip: a dark rounded panel with a bold white title and a grey
// description below it.
class TRIMageEditorTooltipView : public QWidget {
    Q_OBJECT
public:
    explicit TRIMageEditorTooltipView(QWidget* parent = nullptr);

    // Takes the texts and answers the size they need: 12 points wider than the wider text (30 to
    // 400), the texts' heights + 8 (+ 3 with a description; 20 to 120).
    QSizeF updateWithTitle(const QString& title, const QString& description);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    qreal titleHeight() const { return m_titleHeight; }
    qreal descrHeight() const { return m_descrHeight; }

    // For the three share descriptions of the "ImageEditorTooltips" table: their indent and the
    // characters of the description that name the service (0 and 11 characters otherwise).
    int getDescDX() const;
    struct Range {
        int location;
        int length;
    };
    Range getdescRange() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Which share description this is: 1, 2 or 3; 0 for any other.
    int shareDescription() const;

    QFont m_titleFont;
    QFont m_descrFont;
    QString m_title;
    QString m_description;
    qreal m_titleHeight = 0;
    qreal m_descrHeight = 0;
};
