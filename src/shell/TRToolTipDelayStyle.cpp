#include "shell/TRToolTipDelayStyle.h"

TRToolTipDelayStyle::TRToolTipDelayStyle(int delayMs)
    : m_delayMs(delayMs)
{
}

int TRToolTipDelayStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return m_delayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
