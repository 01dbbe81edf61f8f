#pragma once

#include "editor/TREditorDefaults.h"
#include "image/TRImageEditorLink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TRImageEditorWindow;
class TRUserAlerts;
namespace velmora {
class IEditorStatesMaker;
class ILogger;
class ITelemetry;
} // namespace velmora

// The image editor: takes the images the program hands it, shows them in the editor window
// with a fresh engine each, keeps the last one in "last image.png" for the next run, and
// gives the annotated result back. The window is made on first use, so nothing of the editor
// loads at start-up.
class TRImageEditor : public TRImageEditorLink {
public:
    struct Environment {
        std::function<QStringList()> fontPaths;
        std::shared_ptr<velmora::IEditorStatesMaker> statesMaker;
        std::shared_ptr<velmora::ILogger> logger;
        // Where the last image handed to the editor is kept between runs.
        QString lastImagePath;
        // Titles an image that has none.
        std::function<QString()> untitledName;
        TRUserAlerts* alerts = nullptr;
        // What each new engine starts with (the editor's settings).
        std::function<TREditorDefaults()> defaults;
        // Hears of every shape drawn.
        std::shared_ptr<velmora::ITelemetry> telemetry;
    };

    explicit TRImageEditor(Environment env);
    ~TRImageEditor() override;

    void setImage(const std::shared_ptr<TRImage>& image) override;
    void show() override;
    bool isVisible() const override;
    void hideALittle() override;
    void showALittle() override;
    void _insertScreenshot(const std::shared_ptr<TRImage>& image) override;

    void hide();
    // The annotated image with the document's title and source; null without an engine.
    std::shared_ptr<TRImage> image();
    QString title() const { return m_title; }
    // The font files the editor uses: the configured ones, then the desktop's default editor
    // fonts where they are installed, so that an editor whose configured files are missing
    // still has fonts.
    static QStringList fontPaths(const QStringList& configured);
    // The window, made on first use.
    TRImageEditorWindow& window();

private:
    void failed(const QString& reason);

    Environment m_env;
    std::unique_ptr<TRImageEditorWindow> m_window;
    std::shared_ptr<TRImage> m_image;
    QString m_title;
    bool m_hiddenALittle = false;
};
