#include "capture/TRScreenPermissionWindow.h"

#include "capture/TRScreenMaker.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool permissionInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}

// Once the window is gone, the desktop shows what the capture is of.
constexpr int permissionGoneDelayMs = 300;

} // namespace

QString TRScreenPermissionWindow::windowTitleText()
{
    return permissionInRussian() ? QStringLiteral("Разрешите %1 делать снимки экрана").arg(TRFolders::productName())
                                 : QStringLiteral("Allow %1 to take screenshots").arg(TRFolders::productName());
}

TRScreenPermissionWindow::TRScreenPermissionWindow(TRScreenMaker& screenMaker, TRLogManager& log)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_screenMaker(screenMaker)
    , m_log(log)
    , m_text(new QLabel(this))
    , m_allow(new QPushButton(this))
    , m_notNow(new QPushButton(this))
{
    setObjectName(QStringLiteral("screenPermissionWindow"));
    setWindowTitle(windowTitleText());
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(380);
    m_allow->setText(permissionInRussian() ? QStringLiteral("Разрешить…") : QStringLiteral("Allow…"));
    m_allow->setDefault(true);
    m_notNow->setText(permissionInRussian() ? QStringLiteral("Не сейчас") : QStringLiteral("Not Now"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_notNow);
    buttons->addWidget(m_allow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    connect(m_allow, &QPushButton::clicked, this, &TRScreenPermissionWindow::allow);
    connect(m_notNow, &QPushButton::clicked, this, [this] {
        giveUp();
        hide();
    });
}

TRScreenPermissionWindow::~TRScreenPermissionWindow() = default;

void TRScreenPermissionWindow::closeEvent(QCloseEvent* event)
{
    giveUp();
    QWidget::closeEvent(event);
}

void TRScreenPermissionWindow::giveUp()
{
    m_retry = nullptr;
    if (auto giveUp = std::exchange(m_giveUp, nullptr))
        giveUp();
}

void TRScreenPermissionWindow::showAsking(const QString& text)
{
    m_text->setText(text);
    m_allow->setEnabled(!m_asking);
    adjustSize();
    show();
    raise();
    activateWindow();
}

void TRScreenPermissionWindow::refused(const TRError& why, std::function<void()> retry, std::function<void()> giveUp)
{
    // The latest capture waits; the one before gives way.
    this->giveUp();
    m_retry = std::move(retry);
    m_giveUp = std::move(giveUp);
    m_log.addError(QStringLiteral("Screen capture refused"), why.description, std::nullopt, TR_LOG_ORIGIN);
    const QString product = TRFolders::productName();
    showAsking(permissionInRussian()
                   ? QStringLiteral("Рабочий стол не дал снимок экрана. %1 делает снимки через рабочий "
                                    "стол, а он спрашивает разрешения только у программы, окно которой "
                                    "активно. Нажмите «Разрешить…» и ответьте на вопрос рабочего стола: "
                                    "снимок будет сделан сразу.")
                         .arg(product)
                   : QStringLiteral("The desktop refused the screenshot. %1 takes its pictures through the "
                                    "desktop, which asks for permission only when a window of the program "
                                    "has the focus. Click Allow and answer the desktop's question: the "
                                    "capture is taken right after.")
                         .arg(product));
}

void TRScreenPermissionWindow::allow()
{
    if (m_asking)
        return;
    m_asking = true;
    m_allow->setEnabled(false);
    m_screenMaker.askPermission([this](bool allowed, const QString& why) {
        m_asking = false;
        m_allow->setEnabled(true);
        if (!allowed) {
            m_log.addError(QStringLiteral("Screen capture refused"), why, std::nullopt, TR_LOG_ORIGIN);
            showAsking(permissionInRussian()
                           ? QStringLiteral("Рабочий стол снова отказал. Если он запомнил отказ, "
                                            "разрешите снимки экрана для %1 в настройках приватности "
                                            "рабочего стола и нажмите «Разрешить…» ещё раз.")
                                 .arg(TRFolders::productName())
                           : QStringLiteral("The desktop refused again. If it keeps the refusal, allow "
                                            "screenshots for %1 in the desktop's privacy settings and click "
                                            "Allow once more.")
                                 .arg(TRFolders::productName()));
            return;
        }
        hide();
        m_giveUp = nullptr;
        if (auto retry = std::exchange(m_retry, nullptr))
            QTimer::singleShot(permissionGoneDelayMs, this, std::move(retry));
    });
}
