#include "app/TRRecorderOnDemand.h"

#include "foundation/TRLogManager.h"

TRRecorderOnDemand::TRRecorderOnDemand(Environment env)
    : m_env(std::move(env))
    , m_module(QStringLiteral(TAVRILEN_RECORDER_MODULE), trRecorderEntryName)
{
}

TRRecorderOnDemand::~TRRecorderOnDemand() = default;

TRRecorderLibrary* TRRecorderOnDemand::recorder()
{
    if (m_recorder || m_failed)
        return m_recorder.get();
    QString why;
    if (const TRRecorderFunctions* functions = m_module.get(&why))
        m_recorder = functions->make(m_env.recorder());
    if (!m_recorder) {
        // Said once: the library does not come back within this run.
        m_failed = true;
        const QString reason = QStringLiteral("The screen recorder could not be loaded: %1").arg(why);
        m_env.log.addError(QStringLiteral("TRRecorderOnDemand"), reason, std::nullopt,
                           QStringLiteral("TRRecorderOnDemand"));
        if (m_env.cannotOpen)
            m_env.cannotOpen(reason);
    }
    return m_recorder.get();
}

void TRRecorderOnDemand::showRecordWindow()
{
    if (TRRecorderLibrary* recorder = this->recorder())
        recorder->showRecordWindow();
}

QWidget* TRRecorderOnDemand::recordingWindow() const
{
    return m_recorder ? m_recorder->recordingWindow() : nullptr;
}

void TRRecorderOnDemand::showWebcam()
{
    if (TRRecorderLibrary* recorder = this->recorder())
        recorder->showWebcam();
}
