#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace tavrilen::test {

// Keeps a picture a case saw as name.png among the test artefacts, in builds that collect them
// (TAVRILEN_TEST_ARTIFACTS names the folder); nothing otherwise.
inline void saveArtefact(const QImage& image, const QString& name)
{
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(QStringLiteral(TAVRILEN_TEST_ARTIFACTS));
    image.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/" + name + ".png");
#else
    Q_UNUSED(image);
    Q_UNUSED(name);
#endif
}

} // namespace tavrilen::test
