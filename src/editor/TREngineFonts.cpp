#include "editor/TREngineFonts.h"

#include <QFile>

TREngineFonts::TREngineFonts(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_files.push_back(file.readAll());
    }
}

std::vector<velmora::FontBytes> TREngineFonts::bytes() const
{
    std::vector<velmora::FontBytes> result;
    result.reserve(m_files.size());
    for (const QByteArray& file : m_files)
        result.push_back({file.constData(), static_cast<std::size_t>(file.size())});
    return result;
}
