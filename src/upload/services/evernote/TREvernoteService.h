#pragma once

class TRUploadPipeline;

// Offers Evernote (service 6) to the upload handler factory.
namespace TREvernoteService {
void registerIn(TRUploadPipeline& pipeline);
}
