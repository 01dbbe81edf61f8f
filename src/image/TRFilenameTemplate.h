#pragma once

#include <QString>

#include <functional>

class TRLogManager;
class TRScheduler;

// Turns the user's file-name template ("%W %Y-%m-%d %H-%M-%S") into the title of a new
// capture, recording or opened file, and recovers the item name from a title the template
// made before, so that a file opened again does not get the date twice.
class TRFilenameTemplate {
public:
    using TemplateSource = std::function<QString()>;

    static inline const QString defaultTemplate = QStringLiteral("%W %Y-%m-%d %H-%M-%S");
    static inline const QString randomAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    static constexpr int randomLength = 5;
    static constexpr int maxItemNameLength = 128;

    // The program's, as the composition root registered it (images opened from files are
    // titled through it).
    static TRFilenameTemplate& instance();
    static void setInstance(TRFilenameTemplate* titles);

    // The template is read from the source on every call.
    TRFilenameTemplate(TemplateSource templateSource, TRScheduler& clock, TRLogManager& log);

    void setTemplateSource(TemplateSource templateSource);

    // The title for an item ("image" or "video" as type word).
    QString withItemName(const QString& itemName, const QString& type) const;
    // The item name inside a title the template made; the name itself when it was not made
    // by the template. At most 128 characters.
    QString extractItemName(const QString& name) const;

    // Five characters of the alphabet, each drawn uniformly from the system's random source.
    static QString randomSeq();

    // The pieces the extraction pattern is built from.
    static QString pattern_Y();
    static QString pattern_y();
    static QString pattern_m();
    static QString pattern_d();
    static QString pattern_H();
    static QString pattern_M();
    static QString pattern_S();
    static QString pattern_W();
    static QString pattern_R();

private:
    QString currentTemplate() const;

    TemplateSource m_templateSource;
    TRScheduler& m_clock;
    TRLogManager& m_log;
};
