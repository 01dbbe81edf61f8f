#pragma once

#include "settings/TRSettingItem.h"

#include <cstdint>
#include <functional>

// One global hot key as a setting: the stored key code and modifier mask keep the values the
// settings file has always held (see TRKeyMapping for what they mean on this desktop), the
// characters shown for the key, whether it is assigned, and the action it runs.
class TRHotkey : public TRSettingItem {
public:
    // Modifier bits of the stored mask.
    static constexpr std::uint64_t commandMask = 0x100000;
    static constexpr std::uint64_t optionMask = 0x80000;
    static constexpr std::uint64_t controlMask = 0x40000;
    static constexpr std::uint64_t shiftMask = 0x20000;

    // Inactive, code 0, mask 0, no characters.
    explicit TRHotkey(const QString& key);
    // Active, with every field given.
    TRHotkey(const QString& key, std::uint16_t code, const QString& characters, std::uint64_t mask);

    std::uint16_t code() const;
    void setCode(std::uint16_t code);
    std::uint64_t mask() const;
    void setMask(std::uint64_t mask);
    QString characters() const;
    void setCharacters(const QString& characters);
    bool isActive() const;
    void setIsActive(bool active);
    std::function<void()> action() const;
    void setAction(std::function<void()> action);

    // "⌘+⌥+5": the modifier signs (command, control, shift, option) and the characters.
    QString stringRepresentation() const;
    // The characters to keep for a key code: arrows, return, delete and the digits have fixed
    // signs; any other code keeps the characters given.
    static QString charactersCleanse(const QString& characters, std::uint16_t code);

    std::optional<QJsonValue> toJSONObject() const override;
    // A malformed object is logged and changes nothing.
    void fromJSONObject(const QJsonValue& value) override;

private:
    mutable std::mutex m_mutex;
    std::uint16_t m_code = 0;
    std::uint64_t m_mask = 0;
    QString m_characters;
    bool m_active = false;
    std::function<void()> m_action;
};
