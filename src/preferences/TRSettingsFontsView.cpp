#include "preferences/TRSettingsFontsView.h"

#include "foundation/ui/TRLabel.h"
#include "platform/TRFontFiles.h"
#include "preferences/TRComboBox.h"
#include "preferences/TRFontsPreview.h"
#include "preferences/TRHorizontalLine.h"
#include "settings/TRFontsSettingsItem.h"
#include "settings/TRSettingsManager.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

const QString TRSettingsFontsView::defaultFont = QStringLiteral("DroidSans-Bold");
const QString TRSettingsFontsView::defaultAltFont = QStringLiteral("DroidSansFallback");

namespace {
constexpr double trFontsPaneHeight = 236.8;
} // namespace

std::optional<QString> TRSettingsFontsView::displayName(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    if (file.size() <= 4)
        return std::nullopt;
    return file.left(file.size() - 4);
}

std::optional<QString> TRSettingsFontsView::shippedFontFile(const QString& name)
{
    if (const auto installed = TRFontsSettingsItem::bundledFontPath(name))
        return installed;
    if (name == defaultFont)
        return TRFontFiles::fileOf(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
    if (name == defaultAltFont)
        return TRFontFiles::fileOf(QStringLiteral("Droid Sans Fallback"), QStringLiteral("Regular"));
    return std::nullopt;
}

TRSettingsFontsView::TRSettingsFontsView(Environment environment, QSize size, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("FontsPane"));
    m_isRestored = false;
    loadFonts();
    populate(size.width());
    setFixedSize(size.width(), int(std::lround(trFontsPaneHeight)));
    restore();
}

TRSettingsFontsView::~TRSettingsFontsView()
{
    // The boxes outlive this object's fields a moment (a box losing the focus reports it).
    for (TRComboBox* box : m_comboBoxes) {
        box->setChoiceAction({});
        box->setTextChangeAction({});
        box->setTextEndEditingAction({});
    }
}

void TRSettingsFontsView::loadFonts()
{
    const QStringList files = m_env.fontFiles ? m_env.fontFiles() : QStringList();
    for (const QString& file : files)
        if (const auto name = displayName(file))
            m_fonts.insert(*name, file);
    for (const QString& name : {defaultFont, defaultAltFont}) {
        const auto path = m_env.shippedFontPath ? m_env.shippedFontPath(name) : std::nullopt;
        if (path)
            m_fonts.insert(name, *path);
        else
            m_fonts.remove(name);
    }
}

QStringList TRSettingsFontsView::names() const
{
    QStringList list = m_fonts.keys();
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

QStringList TRSettingsFontsView::freeNames() const
{
    QStringList list = names();
    for (const QString& chosen : m_selectedFonts)
        if (!chosen.isEmpty())
            list.removeAll(chosen);
    return list;
}

int TRSettingsFontsView::selectedFontsCount() const
{
    return int(std::count_if(m_selectedFonts.begin(), m_selectedFonts.end(),
                             [](const QString& name) { return !name.isEmpty(); }));
}

void TRSettingsFontsView::populate(int width)
{
    // Laid out from the pane's bottom edge up.
    const auto top = [](double bottom, double height) { return int(std::lround(trFontsPaneHeight - bottom - height)); };
    const double column = 0.35 * width;
    const bool ru = m_env.russian;

    auto* reset = new QPushButton(ru ? QStringLiteral("По умолчанию") : QStringLiteral("Default settings"), this);
    reset->setObjectName(QStringLiteral("resetFonts"));
    reset->setGeometry((width - 200) / 2, top(12, 25), 200, 25);
    connect(reset, &QPushButton::clicked, this, [this] { onResetButtonClick(); });

    auto* note = new TRLabel(ru ? QStringLiteral("Дополнительные шрифты нужны для знаков, которых нет в основном.")
                               : QStringLiteral("Additional fonts are used for the characters the main font lacks."),
                            this);
    QFont small = font();
    small.setPixelSize(12);
    note->setFont(small);
    note->setAlignment(Qt::AlignCenter);
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, palette().color(QPalette::Disabled, QPalette::WindowText));
    note->setPalette(grey);
    note->adjustSize();
    note->move((width - note->width()) / 2, top(12 + 1.7 * 12 + 18, note->height()));

    m_fontPreview = new TRFontsPreview(this);
    m_fontPreview->setGeometry(12, top(68.4, 34), width - 24, 34);

    QFont regular = font();
    regular.setPixelSize(13);
    const auto label = [&](const QString& text, double bottom) {
        auto* caption = new TRLabel(text, this);
        caption->setFont(regular);
        caption->adjustSize();
        caption->move(int(std::lround(column + 40)) - caption->width(), top(bottom, caption->height()) + 4);
    };
    double row = 68.4 + 2.2 * 12 + 18;
    for (int index = 3; index >= 1; --index) {
        auto* box = new TRComboBox(this);
        box->setObjectName(QStringLiteral("fontBox%1").arg(index));
        box->setGeometry(int(std::lround(50 + column)), top(row - 7, 26), width / 2, 26);
        m_comboBoxes[std::size_t(index)] = box;
        if (index > 1)
            row += 30;
    }
    label(ru ? QStringLiteral("Дополнительные:") : QStringLiteral("Additional fonts:"), row);
    auto* line = new TRHorizontalLine(this);
    line->setGeometry(12, top(row + 18 + 6, 2), width - 24, 2);
    row += 18 + 6 + 6 + 4;
    label(ru ? QStringLiteral("Основной шрифт:") : QStringLiteral("Main font:"), row);
    auto* main = new TRComboBox(this);
    main->setObjectName(QStringLiteral("fontBox0"));
    main->setGeometry(int(std::lround(50 + column)), top(row - 7, 26), width / 2, 26);
    m_comboBoxes[0] = main;

    for (int index = 0; index < 4; ++index) {
        TRComboBox* box = m_comboBoxes[std::size_t(index)];
        {
            const QSignalBlocker blocker(box);
            box->addItems(names());
            box->setCurrentIndex(-1);
        }
        wire(box, index);
    }
}

void TRSettingsFontsView::wire(TRComboBox* box, int index)
{
    box->setChoiceAction([this, index](const QString& name, TRComboBox*) { choose(index, name); });
    box->setTextChangeAction([this, index](const QString& text, TRComboBox*) { typing(index, text); });
    box->setTextEndEditingAction([this, index](const QString& text, TRComboBox*) { endTyping(index, text); });
}

void TRSettingsFontsView::restore()
{
    // A stored name missing from the desktop resets the fonts once; should even the defaults be
    // missing, the names that are not there are shown as empty boxes instead of resetting again.
    bool reset = false;
    for (;;) {
        loadFonts();
        const TRFontsSettingsItem::Slots stored = m_env.settings.fontsSettings()->fonts();
        bool missing = false;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            m_selectedFonts[i] = stored[i].value_or(QString());
            if (!m_selectedFonts[i].isEmpty() && !m_fonts.contains(m_selectedFonts[i]))
                missing = true;
        }
        if (!missing || reset)
            break;
        m_env.settings.restoreFonts();
        reset = true;
    }
    for (QString& name : m_selectedFonts)
        if (!m_fonts.contains(name))
            name.clear();
    // The chosen names move to the front, in their order.
    std::array<QString, 4> compacted;
    std::size_t next = 0;
    for (const QString& name : m_selectedFonts)
        if (!name.isEmpty())
            compacted[next++] = name;
    m_selectedFonts = compacted;
    refillComboBoxes();
    m_isRestored = true;
    if (m_fonts.contains(m_selectedFonts[0]))
        showPreview(m_selectedFonts[0]);
}

void TRSettingsFontsView::refillComboBoxes()
{
    const QStringList all = names();
    const QStringList free = freeNames();
    const bool wasRestored = m_isRestored;
    m_isRestored = false;
    for (std::size_t i = 0; i < m_comboBoxes.size(); ++i) {
        TRComboBox* box = m_comboBoxes[i];
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(free);
        const QString& chosen = m_selectedFonts[i];
        if (chosen.isEmpty()) {
            box->setCurrentIndex(-1);
            box->setEditText(QString());
            continue;
        }
        const int position = std::min(int(all.indexOf(chosen)), box->count());
        box->insertItem(position, chosen);
        box->setCurrentIndex(position);
    }
    m_isRestored = wasRestored;
}

void TRSettingsFontsView::showPreview(const QString& name)
{
    const auto it = m_fonts.constFind(name);
    if (it != m_fonts.constEnd())
        m_fontPreview->showFont(*it);
}

void TRSettingsFontsView::choose(int index, const QString& name)
{
    if (!m_isRestored || name.isEmpty() || !m_fonts.contains(name))
        return;
    if (m_selectedFonts[std::size_t(index)] == name)
        return;
    m_selectedFonts[std::size_t(index)] = name;
    showPreview(name);
    refillComboBoxes();
    saveFonts();
}

void TRSettingsFontsView::typing(int index, const QString& text)
{
    if (!m_isRestored)
        return;
    QStringList items;
    const QString own = m_selectedFonts[std::size_t(index)];
    if (text.isEmpty())
        items = freeNames() << own;
    const QString lower = text.toLower();
    if (!text.isEmpty())
        for (const QString& name : names())
            if (name.toLower().contains(lower)
                && std::find(m_selectedFonts.begin(), m_selectedFonts.end(), name) == m_selectedFonts.end())
                items << name;
    m_comboBoxes[std::size_t(index)]->replaceItems(items);
}

void TRSettingsFontsView::endTyping(int index, const QString& text)
{
    if (!m_isRestored)
        return;
    QString& entry = m_selectedFonts[std::size_t(index)];
    QStringList candidates = freeNames();
    if (!entry.isEmpty())
        candidates << entry;
    const auto match = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const QString& name) { return name.compare(text, Qt::CaseInsensitive) == 0; });
    if (match != candidates.end()) {
        if (*match != entry) {
            entry = *match;
            showPreview(entry);
            saveFonts();
        }
    } else if (index != 0 && selectedFontsCount() > 1 && !entry.isEmpty()) {
        // An unknown name empties an additional font; the main font is kept whatever is typed.
        entry.clear();
        saveFonts();
    }
    TRComboBox* box = m_comboBoxes[std::size_t(index)];
    const QSignalBlocker blocker(box);
    box->setEditText(entry);
}

void TRSettingsFontsView::saveFonts()
{
    if (!m_isRestored)
        return;
    TRFontsSettingsItem::Slots names;
    TRFontsSettingsItem::Slots paths;
    for (std::size_t i = 0; i < m_selectedFonts.size(); ++i) {
        names[i] = m_selectedFonts[i];
        const auto it = m_fonts.constFind(m_selectedFonts[i]);
        if (!m_selectedFonts[i].isEmpty() && it != m_fonts.constEnd())
            paths[i] = *it;
    }
    const auto item = m_env.settings.fontsSettings();
    item->setFonts(names);
    item->setFontsPathes(paths);
    if (m_env.settingsChanged)
        m_env.settingsChanged();
}

void TRSettingsFontsView::onResetButtonClick()
{
    loadFonts();
    m_selectedFonts = {m_fonts.contains(defaultFont) ? defaultFont : QString(),
                       m_fonts.contains(defaultAltFont) ? defaultAltFont : QString(), QString(), QString()};
    if (m_selectedFonts[0].isEmpty()) {
        // Without the editor's own fonts the stored defaults stand; the boxes show what is there.
        m_env.settings.restoreFonts();
        if (m_env.settingsChanged)
            m_env.settingsChanged();
        refillComboBoxes();
        return;
    }
    m_isRestored = true;
    showPreview(m_selectedFonts[0]);
    refillComboBoxes();
    saveFonts();
}
