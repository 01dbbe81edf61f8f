#include "app/TRRecorderOnDemand.h"

TRRecorderOnDemand::TRRecorderOnDemand(Environment env)
    : m_env(std::move(env))
    , m_recorder(QStringLiteral(TAVRILEN_RECORDER_MODULE), trRecorderEntryName, QStringLiteral("The screen recorder"),
                 QStringLiteral("TRRecorderOnDemand"), m_env.log, m_env.cannotOpen)
{
}

TRRecorderOnDemand::~TRRecorderOnDemand() = default;

TRRecorderLibrary* TRRecorderOnDemand::recorder()
{
    return m_recorder.get([this](const TRRecorderFunctions& functions) { return functions.make(m_env.recorder()); });
}

void TRRecorderOnDemand::showRecordWindow()
{
    if (m_env.showing)
        m_env.showing();
    if (TRRecorderLibrary* recorder = this->recorder())
        recorder->showRecordWindow();
}

QWidget* TRRecorderOnDemand::recordingWindow() const
{
    return m_recorder.made() ? m_recorder.made()->recordingWindow() : nullptr;
}

void TRRecorderOnDemand::showWebcam()
{
    if (TRRecorderLibrary* recorder = this->recorder())
        recorder->showWebcam();
}
