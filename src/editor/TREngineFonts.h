#pragma once

#include "velmora/Velmora.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// The font files an engine is made with, read by the host: the engine takes their bytes.
class TREngineFonts {
public:
    // Every file that could be read, in the order given; unreadable ones are left out.
    explicit TREngineFonts(const QStringList& paths);

    // Points into this object's bytes: it must outlive the engine's creation.
    std::vector<velmora::FontBytes> bytes() const;
    bool isEmpty() const { return m_files.empty(); }

private:
    std::vector<QByteArray> m_files;
};
