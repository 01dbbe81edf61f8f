#include "app/TRImageEditorOnDemand.h"

TRImageEditorOnDemand::TRImageEditorOnDemand(Environment env)
    : m_env(std::move(env))
    , m_editor(QStringLiteral(TAVRILEN_EDITOR_MODULE), trImageEditorEntryName, QStringLiteral("The image editor"),
               QStringLiteral("TRImageEditorOnDemand"), m_env.log, m_env.cannotOpen,
               [this](const TRImageEditorFunctions& functions) {
                   return functions.make(m_env.editor(), m_env.log, m_env.configuredFonts);
               })
{
}

TRImageEditorOnDemand::~TRImageEditorOnDemand() = default;
