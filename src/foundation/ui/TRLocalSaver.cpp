#include "foundation/ui/TRLocalSaver.h"

TRLocalSaver::TRLocalSaver()
    : m_savePanel(std::make_unique<QFileDialog>())
{
    m_savePanel->setAcceptMode(QFileDialog::AcceptSave);
    m_savePanel->setFileMode(QFileDialog::AnyFile);
    m_savePanel->setWindowTitle(QStringLiteral("Choose path to save"));
    // Creating folders is allowed (the dialog's default); QFileDialog::ReadOnly would forbid it.
    m_savePanel->setOption(QFileDialog::ReadOnly, false);
}

TRLocalSaver::~TRLocalSaver() = default;
