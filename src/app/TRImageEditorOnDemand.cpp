#include "app/TRImageEditorOnDemand.h"

TRImageEditorOnDemand::TRImageEditorOnDemand(Environment env)
    : m_env(std::move(env))
    , m_editor(QStringLiteral(TAVRILEN_EDITOR_MODULE), trImageEditorEntryName, QStringLiteral("The image editor"),
               QStringLiteral("TRImageEditorOnDemand"), m_env.log, m_env.cannotOpen)
{
}

TRImageEditorOnDemand::~TRImageEditorOnDemand() = default;

TRImageEditorLink* TRImageEditorOnDemand::editor()
{
    return m_editor.get([this](const TRImageEditorFunctions& functions) {
        return functions.make(m_env.editor(), m_env.log, m_env.configuredFonts);
    });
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
    return m_editor.made() && m_editor.made()->isVisible();
}

std::optional<int> TRImageEditorOnDemand::visibleImageFileFormat() const
{
    return m_editor.made() ? m_editor.made()->visibleImageFileFormat() : std::nullopt;
}

void TRImageEditorOnDemand::hideALittle()
{
    if (m_editor.made())
        m_editor.made()->hideALittle();
}

void TRImageEditorOnDemand::showALittle()
{
    if (m_editor.made())
        m_editor.made()->showALittle();
}

void TRImageEditorOnDemand::_insertScreenshot(const std::shared_ptr<TRImage>& image)
{
    if (TRImageEditorLink* editor = this->editor())
        editor->_insertScreenshot(image);
}

void TRImageEditorOnDemand::closeColorPanel()
{
    if (m_editor.made())
        m_editor.made()->closeColorPanel();
}
