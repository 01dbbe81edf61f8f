#pragma once

#include <QString>

#include <memory>

class TRImage;
class TRImageEditor;
class TRUploadObject;

// The editor's uploads: the edited image (marked as edited, in the editor's file type) goes to
// the default service, a chosen one or a folder of the maker's cloud through the upload
// pipeline. With "Always Save" it is saved first unless it is still the capture as it came;
// a service that is not set up gets the user to its accounts pane instead; "close after
// upload" hides the editor once the pipeline has taken the item (a refused one leaves it open).
class TRImageEditorUploading {
public:
    // Upload sources of the usage events.
    enum Source { UploadButton = 0, ExportMenu = 1, Share = 2, TavrilenFolder = 3 };

    explicit TRImageEditorUploading(TRImageEditor& editor);

    // The upload item of the edited image; none when it could not be made. With the "after
    // upload" action 3 the image also goes on the clipboard at once.
    std::shared_ptr<TRUploadObject> uploadObject();
    std::shared_ptr<TRUploadObject> uploadObject(const std::shared_ptr<TRImage>& image);
    void toolbarUpload();
    void toolbarUploadToService(int service);
    void toolbarUploadToTavrilenFolder(const QString& folder);
    void _upload(int service);

private:
    // "Always Save" saves the image first, unless nothing changed since it came.
    bool savesFirst() const;
    void itemRefused();
    void closeAfterUpload();

    TRImageEditor& m_editor;
};
