#pragma once

#include <QWidget>

class QLabel;

// The grey box of the fonts pane: a sample of several scripts in the font last chosen.
class TRFontsPreview : public QWidget {
public:
    static const QString sampleText;

    explicit TRFontsPreview(QWidget* parent = nullptr);

    // Shows the sample in the font of that file, or in the system's font when the file is no
    // font.
    void showFont(const QString& path);
    // The family the sample is shown in; empty before any font was shown.
    QString shownFamily() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_sample = nullptr;
};
