#include "app/TRImageEditorOnDemand.h"

#include "foundation/TRLogManager.h"

TRImageEditorOnDemand::TRImageEditorOnDemand(Environment env)
    : m_env(std::move(env))
    , m_module(QStringLiteral(TAVRILEN_EDITOR_MODULE), trImageEditorEntryName)
{
}

TRImageEditorOnDemand::~TRImageEditorOnDemand() = default;

TRImageEditorLink* TRImageEditorOnDemand::editor()
{
    if (m_editor || m_failed)
        return m_editor.get();
    QString why;
    if (const TRImageEditorFunctions* functions = m_module.get(&why))
        m_editor = functions->make(m_env.editor(), m_env.log, m_env.configuredFonts);
    if (!m_editor) {
        // Said once: the library does not come back within this run.
        m_failed = true;
        const QString reason = QStringLiteral("The image editor could not be loaded: %1").arg(why);
        m_env.log.addError(QStringLiteral("TRImageEditorOnDemand"), reason, std::nullopt,
                           QStringLiteral("TRImageEditorOnDemand"));
        if (m_env.cannotOpen)
            m_env.cannotOpen(reason);
    }
    return m_editor.get();
}

void TRImageEditorOnDemand::setImage(const std::shared_ptr<TRImage>& image)
{
    if (TRImageEditorLink* editor = this->editor())
        editor->setImage(image);
}

void TRImageEditorOnDemand::show()
{
    if (TRImageEditorLink* editor = this->editor())
        editor->show();
}

bool TRImageEditorOnDemand::isVisible() const
{
    return m_editor && m_editor->isVisible();
}

void TRImageEditorOnDemand::hideALittle()
{
    if (m_editor)
        m_editor->hideALittle();
}

void TRImageEditorOnDemand::showALittle()
{
    if (m_editor)
        m_editor->showALittle();
}

void TRImageEditorOnDemand::_insertScreenshot(const std::shared_ptr<TRImage>& image)
{
    if (TRImageEditorLink* editor = this->editor())
        editor->_insertScreenshot(image);
}

void TRImageEditorOnDemand::closeColorPanel()
{
    if (m_editor)
        m_editor->closeColorPanel();
}
