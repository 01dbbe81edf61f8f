#pragma once

#include "capture/TRFullscreenWindowDelegate.h"

#include <QList>
#include <QPair>
#include <QString>

// Writes down every call an overlay window makes, with its point.
class RecordingOverlayDelegate final : public TRFullscreenWindowDelegate {
public:
    void croppedScreenStarted(const QPointF& p) override { calls << qMakePair(QStringLiteral("started"), p); }
    void croppedScreenDragged(const QPointF& p) override { calls << qMakePair(QStringLiteral("dragged"), p); }
    void croppedScreenEnded(const QPointF& p) override { calls << qMakePair(QStringLiteral("ended"), p); }
    void croppedScreenMoved(const QPointF& p) override { calls << qMakePair(QStringLiteral("moved"), p); }
    void croppedScreenSpacePressed(const QPointF& p) override { calls << qMakePair(QStringLiteral("space down"), p); }
    void croppedScreenSpaceUnpressed(const QPointF& p) override { calls << qMakePair(QStringLiteral("space up"), p); }
    void closeCroppingWindows() override { calls << qMakePair(QStringLiteral("close"), QPointF()); }
    void cancelCrop() override { calls << qMakePair(QStringLiteral("cancel"), QPointF()); }
    QRectF getFinalRect() override { return {}; }

    QStringList names() const
    {
        QStringList result;
        for (const auto& call : calls)
            result << call.first;
        return result;
    }

    QList<QPair<QString, QPointF>> calls;
};
