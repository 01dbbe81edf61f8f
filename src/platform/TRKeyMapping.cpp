#include "platform/TRKeyMapping.h"

#include <QKeySequence>
#include <QStringList>

#include <utility>

namespace TRKeyMapping {

namespace {
constexpr std::uint64_t trCommand = 0x100000;
constexpr std::uint64_t trOption = 0x80000;
constexpr std::uint64_t trControl = 0x40000;
constexpr std::uint64_t trShift = 0x20000;

// Stored key codes (the positions of the US keyboard) and the keys they name.
constexpr std::pair<std::uint16_t, Qt::Key> trKeyTable[] = {
    {0, Qt::Key_A},        {1, Qt::Key_S},          {2, Qt::Key_D},
    {3, Qt::Key_F},        {4, Qt::Key_H},          {5, Qt::Key_G},
    {6, Qt::Key_Z},        {7, Qt::Key_X},          {8, Qt::Key_C},
    {9, Qt::Key_V},        {11, Qt::Key_B},         {12, Qt::Key_Q},
    {13, Qt::Key_W},       {14, Qt::Key_E},         {15, Qt::Key_R},
    {16, Qt::Key_Y},       {17, Qt::Key_T},         {18, Qt::Key_1},
    {19, Qt::Key_2},       {20, Qt::Key_3},         {21, Qt::Key_4},
    {22, Qt::Key_6},       {23, Qt::Key_5},         {24, Qt::Key_Equal},
    {25, Qt::Key_9},       {26, Qt::Key_7},         {27, Qt::Key_Minus},
    {28, Qt::Key_8},       {29, Qt::Key_0},         {30, Qt::Key_BracketRight},
    {31, Qt::Key_O},       {32, Qt::Key_U},         {33, Qt::Key_BracketLeft},
    {34, Qt::Key_I},       {35, Qt::Key_P},         {36, Qt::Key_Return},
    {37, Qt::Key_L},       {38, Qt::Key_J},         {39, Qt::Key_Apostrophe},
    {40, Qt::Key_K},       {41, Qt::Key_Semicolon}, {42, Qt::Key_Backslash},
    {43, Qt::Key_Comma},   {44, Qt::Key_Slash},     {45, Qt::Key_N},
    {46, Qt::Key_M},       {47, Qt::Key_Period},    {48, Qt::Key_Tab},
    {49, Qt::Key_Space},   {50, Qt::Key_QuoteLeft}, {51, Qt::Key_Backspace},
    {53, Qt::Key_Escape},  {64, Qt::Key_F17},       {79, Qt::Key_F18},
    {80, Qt::Key_F19},     {90, Qt::Key_F20},       {96, Qt::Key_F5},
    {97, Qt::Key_F6},      {98, Qt::Key_F7},        {99, Qt::Key_F3},
    {100, Qt::Key_F8},     {101, Qt::Key_F9},       {103, Qt::Key_F11},
    {105, Qt::Key_F13},    {106, Qt::Key_F16},      {107, Qt::Key_F14},
    {109, Qt::Key_F10},    {111, Qt::Key_F12},      {113, Qt::Key_F15},
    {114, Qt::Key_Insert}, {115, Qt::Key_Home},     {116, Qt::Key_PageUp},
    {117, Qt::Key_Delete}, {118, Qt::Key_F4},       {119, Qt::Key_End},
    {120, Qt::Key_F2},     {121, Qt::Key_PageDown}, {122, Qt::Key_F1},
    {123, Qt::Key_Left},   {124, Qt::Key_Right},    {125, Qt::Key_Down},
    {126, Qt::Key_Up},     {76, Qt::Key_Enter},     {57, Qt::Key_CapsLock},
};
} // namespace

Qt::KeyboardModifiers modifiersFromMask(std::uint64_t mask)
{
    Qt::KeyboardModifiers modifiers;
    if (mask & trCommand)
        modifiers |= Qt::ControlModifier;
    if (mask & trOption)
        modifiers |= Qt::AltModifier;
    if (mask & trControl)
        modifiers |= Qt::MetaModifier;
    if (mask & trShift)
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

std::uint64_t maskFromModifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint64_t mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= trCommand;
    if (modifiers & Qt::AltModifier)
        mask |= trOption;
    if (modifiers & Qt::MetaModifier)
        mask |= trControl;
    if (modifiers & Qt::ShiftModifier)
        mask |= trShift;
    return mask;
}

std::optional<Qt::Key> keyFromCode(std::uint16_t code)
{
    for (const auto& [c, key] : trKeyTable)
        if (c == code)
            return key;
    return std::nullopt;
}

std::optional<std::uint16_t> codeFromKey(Qt::Key key)
{
    for (const auto& [code, k] : trKeyTable)
        if (k == key)
            return code;
    return std::nullopt;
}

std::optional<RecordedKey> recordedKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The shifted symbols of the US layout, and the keys they are on.
    static constexpr std::pair<Qt::Key, Qt::Key> shifted[] = {
        {Qt::Key_Exclam, Qt::Key_1},        {Qt::Key_At, Qt::Key_2},
        {Qt::Key_NumberSign, Qt::Key_3},    {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Percent, Qt::Key_5},       {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Ampersand, Qt::Key_7},     {Qt::Key_Asterisk, Qt::Key_8},
        {Qt::Key_ParenLeft, Qt::Key_9},     {Qt::Key_ParenRight, Qt::Key_0},
        {Qt::Key_Underscore, Qt::Key_Minus}, {Qt::Key_Plus, Qt::Key_Equal},
        {Qt::Key_BraceLeft, Qt::Key_BracketLeft}, {Qt::Key_BraceRight, Qt::Key_BracketRight},
        {Qt::Key_Colon, Qt::Key_Semicolon}, {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
        {Qt::Key_Less, Qt::Key_Comma},      {Qt::Key_Greater, Qt::Key_Period},
        {Qt::Key_Question, Qt::Key_Slash},  {Qt::Key_Bar, Qt::Key_Backslash},
        {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft}, {Qt::Key_Backtab, Qt::Key_Tab},
    };
    for (const auto& [symbol, plain] : shifted)
        if (key == symbol)
            key = plain;
    const auto code = codeFromKey(key);
    if (!code)
        return std::nullopt;
    constexpr std::uint64_t functionKey = 0x800000;
    constexpr std::uint64_t keypad = 0x200000;
    RecordedKey recorded;
    recorded.code = *code;
    recorded.mask = maskFromModifiers(modifiers);
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const bool function = arrow || (key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Home
                          || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                          || key == Qt::Key_Delete || key == Qt::Key_Insert;
    if (function)
        recorded.mask |= functionKey;
    if (arrow || (modifiers & Qt::KeypadModifier))
        recorded.mask |= keypad;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        recorded.characters = QChar(char16_t(key - Qt::Key_A + 'a'));
    else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        recorded.characters = QChar(char16_t(key));
    else
        recorded.characters = QKeySequence(key).toString(QKeySequence::PortableText);
    return recorded;
}

QString menuText(std::uint16_t code, std::uint64_t mask, const QString& characters)
{
    QStringList parts;
    if (mask & trControl)
        parts << QStringLiteral("Super");
    if (mask & trCommand)
        parts << QStringLiteral("Ctrl");
    if (mask & trOption)
        parts << QStringLiteral("Alt");
    if (mask & trShift)
        parts << QStringLiteral("Shift");
    const auto key = keyFromCode(code);
    parts << (key ? QKeySequence(*key).toString(QKeySequence::PortableText) : characters.toUpper());
    return parts.join(QLatin1Char('+'));
}

QKeySequence keySequence(std::uint16_t code, std::uint64_t mask, const QString& characters)
{
    // Built from the key itself: Qt's text form has no name for Super ("Meta" there).
    std::optional<Qt::Key> key = keyFromCode(code);
    const QString upper = characters.toUpper();
    if (!key && upper.size() == 1 && !upper.at(0).isSpace())
        key = Qt::Key(upper.at(0).unicode());
    if (!key)
        return {};
    return QKeySequence(QKeyCombination(modifiersFromMask(mask), *key));
}

} // namespace TRKeyMapping
