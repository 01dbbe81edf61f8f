#pragma once

#include <QByteArray>
#include <QStringList>

namespace tavrilen::test {

// What another program reads from the X clipboard (xclip -selection clipboard ARGS) while this
// one serves it: the caller's events run while xclip waits.
QByteArray readClipboardWithXclip(const QStringList& arguments);

} // namespace tavrilen::test
