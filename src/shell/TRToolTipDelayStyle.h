#pragma once

#include <QProxyStyle>

// The application's style with the delay before a tooltip appears set by the program.
class TRToolTipDelayStyle : public QProxyStyle {
public:
    explicit TRToolTipDelayStyle(int delayMs);

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

private:
    int m_delayMs;
};
