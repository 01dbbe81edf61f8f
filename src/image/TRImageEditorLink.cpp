#include "image/TRImageEditorLink.h"

#include <atomic>

namespace {
std::atomic<TRImageEditorLink*> trImageEditorLink{nullptr};
} // namespace

TRImageEditorLink* TRImageEditorLink::instance()
{
    return trImageEditorLink.load();
}

void TRImageEditorLink::setInstance(TRImageEditorLink* editor)
{
    trImageEditorLink.store(editor);
}
