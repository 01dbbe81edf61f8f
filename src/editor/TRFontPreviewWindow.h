#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "velmora/Velmora.h"

class TRFontPreviewView;

// Shows how the editor's text tool draws the configured fonts: a second engine of its own, over
// hosts that do nothing, types a sample line in several scripts into a text shape on a clear
// canvas. Every change of size or fonts builds a new engine and types the sample afresh; a step
// that fails leaves the previous drawing.
class TRFontPreviewWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString sampleText = QStringLiteral("АБВ   ABC   123   フォント   字形   الخط   גופן");

    // fontPaths: the font files of the settings, main font first.
    TRFontPreviewWindow(const QRect& frame, std::function<QStringList()> fontPaths);
    ~TRFontPreviewWindow() override;

    // After the font settings changed.
    void updateFonts();
    bool hasEditor() const { return m_editor != nullptr; }
    // How many engines were built so far.
    int editorsBuilt() const { return m_built; }
    TRFontPreviewView& view() { return *m_glView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createEditor();
    void rescaleEditor();
    void glRender();

    std::function<QStringList()> m_fontPaths;
    TRFontPreviewView* m_glView;
    double m_ppu = 1.0;
    std::shared_ptr<velmora::IEditor> m_editor;
    bool m_glReady = false;
    int m_built = 0;
};
