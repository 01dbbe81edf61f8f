#include "preferences/TRAdminSettingsWindow.h"

#include "foundation/TRFolders.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QRegularExpression>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString leafText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Null:
        return QStringLiteral("null");
    default:
        return {};
    }
}

} // namespace

TRAdminSettingsWindow::TRAdminSettingsWindow(Source source, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_source(std::move(source))
    , m_outline(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("SettingsInspector"));
    setWindowTitle(QStringLiteral("%1 Settings Inspector").arg(TRFolders::productName()));
    m_outline->setColumnCount(2);
    m_outline->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    // Read-only: nothing in it can be edited.
    m_outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outline->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outline);
    resize(600, 600);
    // Escape (or Ctrl+.) anywhere in the window reads the settings again.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Period)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { reloadData(); });
    }
    reloadData();
}

bool TRAdminSettingsWindow::isSecretKey(const QString& key)
{
    static const QRegularExpression secret(QStringLiteral("pass(word|phrase)?|secret|token|private.?key|credential"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

void TRAdminSettingsWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

void TRAdminSettingsWindow::reloadData()
{
    m_outline->clear();
    const std::optional<QJsonObject> settings = m_source ? m_source() : std::nullopt;
    if (!settings) {
        auto* row = new QTreeWidgetItem(m_outline);
        row->setText(0, QStringLiteral("The settings cannot be shown."));
        return;
    }
    for (auto it = settings->begin(); it != settings->end(); ++it)
        fill(nullptr, it.key(), it.value());
    m_outline->expandAll();
}

void TRAdminSettingsWindow::fill(QTreeWidgetItem* parent, const QString& key, const QJsonValue& value)
{
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_outline);
    row->setText(0, key);
    if (isSecretKey(key)) {
        row->setText(1, QStringLiteral("(hidden)"));
        return;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            fill(row, it.key(), it.value());
        row->setFirstColumnSpanned(false);
        return;
    }
    if (value.isArray()) {
        // Elements are numbered in the key column.
        const QJsonArray array = value.toArray();
        row->setText(1, QStringLiteral("(%1)").arg(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i)
            fill(row, QStringLiteral("[%1]").arg(i), array.at(i));
        return;
    }
    row->setText(1, leafText(value));
}
