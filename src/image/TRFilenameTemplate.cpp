#include "image/TRFilenameTemplate.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRScheduler.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
TRProcessWide<TRFilenameTemplate> trSharedTitles("TRFilenameTemplate");
} // namespace

TRFilenameTemplate& TRFilenameTemplate::instance()
{
    return trSharedTitles.get();
}

void TRFilenameTemplate::setInstance(TRFilenameTemplate* titles)
{
    trSharedTitles.set(titles);
}

TRFilenameTemplate::TRFilenameTemplate(TemplateSource templateSource, TRScheduler& clock, TRLogManager& log)
    : m_templateSource(std::move(templateSource))
    , m_clock(clock)
    , m_log(log)
{
}

void TRFilenameTemplate::setTemplateSource(TemplateSource templateSource)
{
    m_templateSource = std::move(templateSource);
}

QString TRFilenameTemplate::currentTemplate() const
{
    return m_templateSource ? m_templateSource() : defaultTemplate;
}

QString TRFilenameTemplate::withItemName(const QString& itemName, const QString& type) const
{
    const QDateTime now = m_clock.now();
    const QLocale locale = QLocale::system();
    const QString item = extractItemName(itemName.isEmpty() ? TRFolders::productName() : itemName);

    // Each directive is replaced over the whole current text, in this order, so text put in by
    // an earlier directive (an item name holding "%T") is expanded by the later ones.
    const std::pair<const char*, QString> directives[] = {
        {"%Y", locale.toString(now, QStringLiteral("yyyy"))},
        {"%y", locale.toString(now, QStringLiteral("yy"))},
        {"%m", locale.toString(now, QStringLiteral("MM"))},
        {"%d", locale.toString(now, QStringLiteral("dd"))},
        {"%H", locale.toString(now, QStringLiteral("HH"))},
        {"%M", locale.toString(now, QStringLiteral("mm"))},
        {"%S", locale.toString(now, QStringLiteral("ss"))},
        {"%W", item},
        {"%T", type},
    };
    QString title = currentTemplate();
    for (const auto& [directive, value] : directives)
        title.replace(QLatin1String(directive), value);
    for (qsizetype at = title.indexOf(QLatin1String("%R")); at >= 0; at = title.indexOf(QLatin1String("%R")))
        title.replace(at, 2, randomSeq());

    if (title.isEmpty())
        title = QStringLiteral("Tavrilen file %1").arg(randomSeq());
    return title;
}

QString TRFilenameTemplate::extractItemName(const QString& name) const
{
    QString pattern = currentTemplate();
    pattern.replace(QLatin1String("%Y"), pattern_Y());
    for (const char* directive : {"%y", "%m", "%d", "%H", "%M", "%S"})
        pattern.replace(QLatin1String(directive), pattern_y());
    pattern.replace(QLatin1String("%W"), pattern_W());
    pattern.replace(QLatin1String("%R"), pattern_R());

    const QRegularExpression expression(QLatin1Char('^') + pattern + QLatin1Char('$'));
    if (!expression.isValid()) {
        m_log.addError(QStringLiteral("QRegularExpression"), expression.errorString(), std::nullopt, TR_LOG_ORIGIN);
        return name;
    }

    QString item = name;
    const QRegularExpressionMatch match = expression.match(name);
    if (match.hasMatch()) {
        const int lastGroup = expression.captureCount();
        if (lastGroup == 0)
            item = match.captured(0);
        else if (match.capturedStart(lastGroup) >= 0)
            item = match.captured(lastGroup);
        // An optional last group that took no part keeps the name as given.
    }
    if (item.size() > maxItemNameLength)
        item = item.left(maxItemNameLength - 1) + QChar(0x2026);
    return item;
}

QString TRFilenameTemplate::randomSeq()
{
    return TRString::randomTextOver(randomAlphabet, randomLength);
}

QString TRFilenameTemplate::pattern_Y()
{
    return QStringLiteral("\\d{4}");
}
QString TRFilenameTemplate::pattern_y()
{
    return QStringLiteral("\\d{2}");
}
QString TRFilenameTemplate::pattern_m()
{
    return pattern_y();
}
QString TRFilenameTemplate::pattern_d()
{
    return pattern_y();
}
QString TRFilenameTemplate::pattern_H()
{
    return pattern_y();
}
QString TRFilenameTemplate::pattern_M()
{
    return pattern_y();
}
QString TRFilenameTemplate::pattern_S()
{
    return pattern_y();
}
QString TRFilenameTemplate::pattern_W()
{
    return QStringLiteral("(.*)");
}
QString TRFilenameTemplate::pattern_R()
{
    return QStringLiteral("[%1]{%2}").arg(randomAlphabet).arg(randomLength);
}
