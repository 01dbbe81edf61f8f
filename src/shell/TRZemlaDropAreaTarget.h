#pragma once

#include "shell/TRDropAreaTarget.h"

class TRSlackChannel;
class TRZemlaAccount;

// A drop-zone row for a team-sharing destination: a channel or a person ("   general"), a whole
// team (its name, with the team's icon in the corner), or a named service (its name, with or
// without its picture). The row shows its team's icon on the left, or the upload cloud while
// it has no team; a row without a label is titled by its team's name. It holds nothing of its
// own beyond the drop-zone row, so the drop zone keeps it as one of its rows.
class TRZemlaDropAreaTarget : public TRDropAreaTarget {
public:
    explicit TRZemlaDropAreaTarget(QRect frame);

    void targetInfoFromChannel(const TRSlackChannel& channel);
    void targetInfoFromAccount(const TRZemlaAccount& account);
    void targetService(const QString& name, const QImage& icon);
    void targetService(const QString& name);
    // The team whose icon and name the row shows (its name titles a row without a label).
    void setTeam(const QString& teamName, const QImage& icon);
    void clearTeam();
    bool hasTeam() const { return m_hasTeam; }
    // The channel's kind of picture: "ZemlaExportChannel" for a channel the user is in,
    // "ZemlaExportIm" for a person online, "ZemlaExportImOffline" else.
    QString statusImage() const { return m_statusImage; }
    QImage cornerImage() const { return m_cornerImage; }
};
