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

    void setImage(const std::shared_ptr<TRImage>& image) override;
    void show() override;
    bool isVisible() const override;
    std::optional<int> visibleImageFileFormat() const override;
    void hideALittle() override;
    void showALittle() override;
    void _insertScreenshot(const std::shared_ptr<TRImage>& image) override;
    void closeColorPanel() override;

private:
    // The editor, made on the first call; none when its library could not be loaded.
    TRImageEditorLink* editor();

    Environment m_env;
    TROnDemandPart<TRImageEditorFunctions, TRImageEditorLink> m_editor;
};
