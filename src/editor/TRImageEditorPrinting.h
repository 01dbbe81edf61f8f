#pragma once

#include <QSizeF>

#include <memory>

class QImage;
class QPrintDialog;
class QPrinter;
class TRImageEditor;

// The editor's Print: the print dialog for the edited image, which goes on one page without
// margins, turned to the page's orientation and scaled down to fit (never up). The editor stays
// open.
class TRImageEditorPrinting {
public:
    explicit TRImageEditorPrinting(TRImageEditor& editor);
    ~TRImageEditorPrinting();

    void toolbarPrint();
    // Prints the image of that size in points on the printer; false when nothing could be drawn.
    static bool printImage(QPrinter& printer, const QImage& image, const QSizeF& points);

private:
    TRImageEditor& m_editor;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPrintDialog> m_dialog;
};
