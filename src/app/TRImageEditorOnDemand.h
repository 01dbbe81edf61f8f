#pragma once

#include "app/TROnDemandPart.h"
#include "editor/TRImageEditorEntry.h"
#include "image/TRImageEditorLink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TRLogManager;

// The image editor, made from the editor library the first time an image is handed to it or it
// is shown: a program waiting in the tray maps neither the editor nor the engine, OpenGL and
// printing under it. Until then the editor is not visible and has nothing to put out of the way.
class TRImageEditorOnDemand : public TRImageEditorLink {
public:
    struct Environment {
        std::function<TRImageEditor::Environment()> editor;
        TRLogManager& log;
        // The font folders the user configured.
        std::function<QStringList()> configuredFonts;
        // Tells the user the editor cannot be opened (its library is missing or broken).
        std::function<void(const QString&)> cannotOpen;
    };

    explicit TRImageEditorOnDemand(Environment env);
    ~TRImageEditorOnDemand() override;

    // An image or a show loads the editor; the rest has nothing to do before it exists.
    void setImage(const std::shared_ptr<TRImage>& image) override { m_editor.call(&Link::setImage, image); }
    void show() override { m_editor.call(&Link::show); }
    bool isVisible() const override { return m_editor.askIfMade(false, &Link::isVisible); }
    std::optional<int> visibleImageFileFormat() const override
    {
        return m_editor.askIfMade(std::optional<int>(), &Link::visibleImageFileFormat);
    }
    void hideALittle() override { m_editor.callIfMade(&Link::hideALittle); }
    void showALittle() override { m_editor.callIfMade(&Link::showALittle); }
    void _insertScreenshot(const std::shared_ptr<TRImage>& image) override
    {
        m_editor.call(&Link::_insertScreenshot, image);
    }
    void closeColorPanel() override { m_editor.callIfMade(&Link::closeColorPanel); }

private:
    using Link = TRImageEditorLink;

    Environment m_env;
    TROnDemandPart<TRImageEditorFunctions, TRImageEditorLink> m_editor;
};
