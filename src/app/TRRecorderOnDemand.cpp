#include "app/TRRecorderOnDemand.h"

TRRecorderOnDemand::TRRecorderOnDemand(Environment env)
    : m_env(std::move(env))
    , m_recorder(QStringLiteral(TAVRILEN_RECORDER_MODULE), trRecorderEntryName, QStringLiteral("The screen recorder"),
                 QStringLiteral("TRRecorderOnDemand"), m_env.log, m_env.cannotOpen,
                 [this](const TRRecorderFunctions& functions) { return functions.make(m_env.recorder()); })
{
}

TRRecorderOnDemand::~TRRecorderOnDemand() = default;

void TRRecorderOnDemand::showRecordWindow()
{
    if (m_env.showing)
        m_env.showing();
    m_recorder.call(&TRRecorderLibrary::showRecordWindow);
}
