#include "editor/TRImageEditorFileKeys.h"

#include "editor/TRImageEditor.h"

#include <QShortcut>

void TRImageEditorFileKeys::install(QWidget& window, TRImageEditor& editor)
{
    const auto key = [&window](const QKeySequence& sequence, auto command) {
        auto* shortcut = new QShortcut(sequence, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, command);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [&editor] { editor.toolbarSave(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_U), [&editor] { editor.toolbarUpload(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_P), [&editor] { editor.toolbarPrint(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_E), [&editor] { editor.toolbarExternalEditor(); });
}
