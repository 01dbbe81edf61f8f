#pragma once

#include <QJsonArray>

// Receives the folders of the maker's cloud: objects with "id" and "title".
class TRFolderListDelegate {
public:
    virtual ~TRFolderListDelegate() = default;
    virtual void foldersLoaded(const QJsonArray& folders) = 0;
};
