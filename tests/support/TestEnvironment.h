#pragma once

#include <QString>

namespace tavrilen::test {

// Points HOME and every XDG_* folder at a fresh temporary folder, so a test never reads or
// writes the real user's files. Call before any Qt object that caches paths is made.
// Returns the new home folder.
QString useFreshHome();

// The current fresh home made by useFreshHome().
QString freshHome();

} // namespace tavrilen::test
