#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The font files of the desktop, as fontconfig lists them.
class TRFontFiles {
public:
    // Every font file fontconfig knows, each once, sorted by path.
    static QStringList list();
    // The file fontconfig has for a family and style ("DejaVu Sans", "Bold"), when it has
    // that family itself (not a substitute).
    static std::optional<QString> fileOf(const QString& family, const QString& style);
};
