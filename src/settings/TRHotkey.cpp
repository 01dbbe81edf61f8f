/*
 * Holds a hot key's code, modifier mask, characters, active flag and action behind one mutex, and
 * converts all but the action to and from JSON. Loading checks the fields one after another and
 * assigns them together only when all are good, so a refused object leaves the previous hot key in
 * place. Each refusal goes to both the console log and the load report. The null flag belongs to
 * the base class and is changed outside the mutex here.
 */
#include "settings/TRHotkey.h"

#include "settings/TRSettingNumbers.h"
#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {
// Gives the refused value as text for a log line. Objects and arrays are written as compact JSON,
// because converting them to a plain string would give an empty text.
QString trHotkeyValueText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}
} // namespace

TRHotkey::TRHotkey(const QString& key)
    : TRSettingItem(key)
{
    setIsNull(false);
}

TRHotkey::TRHotkey(const QString& key, std::uint16_t code, const QString& characters, std::uint64_t mask)
    : TRSettingItem(key)
    , m_code(code)
    , m_mask(mask)
    , m_characters(characters)
    , m_active(true)
{
    setIsNull(false);
}

std::uint16_t TRHotkey::code() const
{
    std::lock_guard lock(m_mutex);
    return m_code;
}

void TRHotkey::setCode(std::uint16_t code)
{
    std::lock_guard lock(m_mutex);
    m_code = code;
}

std::uint64_t TRHotkey::mask() const
{
    std::lock_guard lock(m_mutex);
    return m_mask;
}

void TRHotkey::setMask(std::uint64_t mask)
{
    std::lock_guard lock(m_mutex);
    m_mask = mask;
}

QString TRHotkey::characters() const
{
    std::lock_guard lock(m_mutex);
    return m_characters;
}

void TRHotkey::setCharacters(const QString& characters)
{
    std::lock_guard lock(m_mutex);
    m_characters = characters;
}

bool TRHotkey::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

void TRHotkey::setIsActive(bool active)
{
    std::lock_guard lock(m_mutex);
    m_active = active;
}

std::function<void()> TRHotkey::action() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can run the action after the lock is released; an action that
    // calls back into this hot key then does not block.
    return m_action;
}

void TRHotkey::setAction(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_action = std::move(action);
}

QString TRHotkey::stringRepresentation() const
{
    std::lock_guard lock(m_mutex);
    // Mask 0x120000 holds the command and shift bits, so with the characters "A" the result is
    // "⌘+⇧+A". Other bits in the mask are ignored, and the active flag plays no part.
    QStringList parts;
    if (m_mask & commandMask)
        parts << QStringLiteral("⌘");
    if (m_mask & controlMask)
        parts << QStringLiteral("⌃");
    if (m_mask & shiftMask)
        parts << QStringLiteral("⇧");
    if (m_mask & optionMask)
        parts << QStringLiteral("⌥");
    parts << m_characters;
    return parts.join(QLatin1Char('+'));
}

QString TRHotkey::charactersCleanse(const QString& characters, std::uint16_t code)
{
    static const std::map<std::uint16_t, QString> fixed = {
        {36, QStringLiteral("↩")},  {51, QStringLiteral("⌫")},  {123, QStringLiteral("←")}, {124, QStringLiteral("→")},
        {125, QStringLiteral("↓")}, {126, QStringLiteral("↑")}, {29, QStringLiteral("0")},  {18, QStringLiteral("1")},
        {19, QStringLiteral("2")},  {20, QStringLiteral("3")},  {21, QStringLiteral("4")},  {23, QStringLiteral("5")},
        {22, QStringLiteral("6")},  {26, QStringLiteral("7")},  {28, QStringLiteral("8")},  {25, QStringLiteral("9")},
    };
    // The code wins over the characters: code 18 gives "1" even if the characters passed are "!",
    // while a code outside the table returns them unchanged.
    const auto it = fixed.find(code);
    return it == fixed.end() ? characters : it->second;
}

std::optional<QJsonValue> TRHotkey::toJSONObject() const
{
    std::lock_guard lock(m_mutex);
    // An inactive hot key is written without its code, mask and characters, so these do not
    // survive a save and a load into a new item.
    if (!m_active)
        return QJsonValue(QJsonObject{{QStringLiteral("Active"), false}});
    // The mask goes through a signed 64-bit number, the widest integer a JSON value takes here;
    // loading casts it back to the same bits.
    return QJsonValue(QJsonObject{
        {QStringLiteral("Code"), static_cast<int>(m_code)},
        {QStringLiteral("Mask"), static_cast<qint64>(m_mask)},
        {QStringLiteral("Characters"), m_characters},
        {QStringLiteral("Active"), true},
    });
}

void TRHotkey::fromJSONObject(const QJsonValue& value)
{
    const QString name = key();
    // Each console line below also goes into the report of a load.
    const auto refuse = [&](const QString& line, const QString& why) {
        TRSettingsLog::console(line);
        TRSettingsLoadReport::refused(name, value, why);
    };
    if (!value.isObject()) {
        refuse(QStringLiteral("Settings Error: Invalid hotkey json for key %1").arg(name),
               QStringLiteral("a hot key belongs there"));
        return;
    }
    const QJsonObject object = value.toObject();
    // Reads one number field; logs and answers none when it is missing or not a number.
    auto number = [&](const QString& field) -> std::optional<qint64> {
        // The console line calls this field isActive, while the report uses the key as it stands
        // in the JSON.
        const QString shown = field == QLatin1String("Active") ? QStringLiteral("isActive") : field;
        if (!object.contains(field)) {
            refuse(QStringLiteral("Settings Error: JSON for hotkey %1 has no %2").arg(name, shown),
                   QStringLiteral("it has no %1").arg(field));
            return std::nullopt;
        }
        const auto n = TRSettingNumbers::integerOf(object.value(field), true);
        if (!n)
            refuse(QStringLiteral("Setting Error: JSON for hotkey %1 has invalid %2 %3")
                       .arg(name, shown, trHotkeyValueText(object.value(field))),
                   QStringLiteral("its %1 is no number").arg(field));
        return n;
    };
    const auto active = number(QStringLiteral("Active"));
    if (!active)
        return;
    // Zero means unassigned and ends the load early, so the other fields may be missing. Code,
    // mask and characters keep their values in memory, and any other number goes on as active.
    if (*active == 0) {
        setIsNull(false);
        setIsActive(false);
        return;
    }
    const auto code = number(QStringLiteral("Code"));
    if (!code)
        return;
    const auto mask = number(QStringLiteral("Mask"));
    if (!mask)
        return;
    if (!object.contains(QStringLiteral("Characters"))) {
        refuse(QStringLiteral("Settings Error: JSON for hotkey %1 has no Characters").arg(name),
               QStringLiteral("it has no Characters"));
        return;
    }
    const QJsonValue characters = object.value(QStringLiteral("Characters"));
    if (!characters.isString()) {
        refuse(QStringLiteral("Setting Error: JSON for hotkey %1 has invalid Characters %2")
                   .arg(name, trHotkeyValueText(characters)),
               QStringLiteral("its Characters are no text"));
        return;
    }
    {
        // Everything has been checked by now, and one lock covers all four assignments, so no
        // getter can run between them.
        std::lock_guard lock(m_mutex);
        // Only the low 16 bits are kept: 36 stays 36, 65572 (65536 + 36) also becomes 36, and -1
        // becomes 65535.
        m_code = static_cast<std::uint16_t>(static_cast<quint64>(*code) & 0xFFFFu);
        m_mask = static_cast<std::uint64_t>(*mask);
        m_characters = characters.toString();
        m_active = true;
    }
    setIsNull(false);
}
