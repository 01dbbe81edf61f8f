/*
 * Gives typed access to a group of display and capture switches. Each getter and setter forwards
 * to one child item that is shared with the list in TRComplexSettingItem, so the accessors and the
 * JSON load and save work on the same values. Nothing here notifies anyone of a change: code that
 * shows a setting has to read it again.
 */
#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TREnumSettingItem.h"

// What the capture overlays, the image editor and the status item show.
class TRAppearanceSettingItem : public TRComplexSettingItem {
public:
    // Sets up the children with their defaults, so the getters can be used before any JSON is
    // loaded; a key that is absent from the JSON leaves its default in place.
    explicit TRAppearanceSettingItem(const QString& key);

    bool showTooltip() const { return m_showTooltip->value(); }
    // The flag is stored atomically in the child, so it can be set on one thread while another
    // reads it.
    void setShowTooltip(bool on) { m_showTooltip->setValue(on); }
    bool showMagnifier() const { return m_showMagnifier->value(); }
    void setShowMagnifier(bool on) { m_showMagnifier->setValue(on); }
    bool highlightWindows() const { return m_highlightWindows->value(); }
    void setHighlightWindows(bool on) { m_highlightWindows->setValue(on); }
    bool windowShadow() const { return m_windowShadow->value(); }
    void setWindowShadow(bool on) { m_windowShadow->setValue(on); }
    bool realTimeCrop() const { return m_realTimeCrop->value(); }
    void setRealTimeCrop(bool on) { m_realTimeCrop->setValue(on); }
    bool showStartupTooltip() const { return m_showStartupTooltip->value(); }
    void setShowStartupTooltip(bool on) { m_showStartupTooltip->setValue(on); }
    bool liteMode() const { return m_liteMode->value(); }
    void setLiteMode(bool on) { m_liteMode->setValue(on); }
    bool showTooltipsAtEditor() const { return m_showTooltipsAtEditor->value(); }
    void setShowTooltipsAtEditor(bool on) { m_showTooltipsAtEditor->setValue(on); }
    bool showAnimationProgress() const { return m_showAnimationProgress->value(); }
    void setShowAnimationProgress(bool on) { m_showAnimationProgress->setValue(on); }
    bool simpleShareWindow() const { return m_simpleShareWindow->value(); }
    void setSimpleShareWindow(bool on) { m_simpleShareWindow->setValue(on); }
    std::uint8_t uploadButtonType() const { return m_uploadButtonType->value(); }
    // Accepts 0 to 2; any other number is refused by the item and the earlier type stays.
    void setUploadButtonType(std::uint8_t type) { m_uploadButtonType->setValue(type); }
    bool shotOnClick() const { return m_shotOnClick->value(); }
    void setShotOnClick(bool on) { m_shotOnClick->setValue(on); }
    bool shadowToImage() const { return m_shadowToImage->value(); }
    void setShadowToImage(bool on) { m_shadowToImage->setValue(on); }

private:
    // The members and the base class list share ownership of the items. A new setting needs a
    // member here, a key and default in the constructor, and an entry in its setItems call.
    const std::shared_ptr<TRBooleanSettingItem> m_showTooltip;
    const std::shared_ptr<TRBooleanSettingItem> m_showMagnifier;
    const std::shared_ptr<TRBooleanSettingItem> m_highlightWindows;
    const std::shared_ptr<TRBooleanSettingItem> m_windowShadow;
    const std::shared_ptr<TRBooleanSettingItem> m_realTimeCrop;
    const std::shared_ptr<TRBooleanSettingItem> m_showStartupTooltip;
    const std::shared_ptr<TRBooleanSettingItem> m_liteMode;
    const std::shared_ptr<TRBooleanSettingItem> m_showTooltipsAtEditor;
    const std::shared_ptr<TRBooleanSettingItem> m_showAnimationProgress;
    const std::shared_ptr<TRBooleanSettingItem> m_simpleShareWindow;
    const std::shared_ptr<TREnumSettingItem> m_uploadButtonType;
    const std::shared_ptr<TRBooleanSettingItem> m_shotOnClick;
    const std::shared_ptr<TRBooleanSettingItem> m_shadowToImage;
};
