/*
 * Gathers the programs, helpers and reusable buffers that the renderers of one editor share, and
 * reports whether the set is complete. The constructor logs nothing itself about a part it can't
 * get; that part just stays an empty pointer. IsReady is where such gaps show, so it has to
 * succeed before renderers read the members.
 */
#include "velmora/render/gl/OpenGLData.h"

#include <new>

#include "velmora/Log.h"
#include "velmora/render/gl/AAProgram.h"
#include "velmora/render/gl/AlphaBlending.h"
#include "velmora/render/gl/ArrowAAProgram.h"
#include "velmora/render/gl/ArrowProgram.h"
#include "velmora/render/gl/BlurProgram.h"
#include "velmora/render/gl/CheckersProgram.h"
#include "velmora/render/gl/DashedHorizontalProgram.h"
#include "velmora/render/gl/DashedVerticalProgram.h"
#include "velmora/render/gl/MonochromaticProgram.h"
#include "velmora/render/gl/RenderingCompositionProgram.h"
#include "velmora/render/gl/ReusableBuffer.h"
#include "velmora/render/gl/ShadowProgram.h"
#include "velmora/render/gl/ShadowTextProgram.h"
#include "velmora/render/gl/TextGlyphProgram.h"
#include "velmora/render/gl/TextureProgram.h"
#include "velmora/render/gl/TextureSingleColorDraftProgram.h"
#include "velmora/render/gl/TextureSingleColorProgram.h"

namespace velmora {

namespace {

// The null test comes first, so a program that was never made counts as not ready instead of being
// dereferenced. The call needs the complete program type, which is why each program's header is
// included above.
template <class T>
bool IsReadyProgram(const std::shared_ptr<T>& program) {
  return program && program->IsReady();
}

}  // namespace

// Inside the initializers, gl means the parameter, not the member of the same name. AlphaBlending
// is made only when there is a GL interface, while the two buffers need neither gl nor the
// manager.
OpenGLData::OpenGLData(const std::shared_ptr<IOpenGL>& gl,
                       const std::shared_ptr<IOpenGLEnvironment>& environment,
                       const std::shared_ptr<IOpenGLManager>& manager)
    : gl(gl),
      opengl_environment(environment),
      opengl_manager(manager),
      alpha_blending(gl ? new (std::nothrow) AlphaBlending(gl) : nullptr),
      extensible_buffer_main(new (std::nothrow) ReusableBuffer()),
      extensible_buffer_supplementary(new (std::nothrow) ReusableBuffer()) {
  // Without a manager the texture and all programs stay empty, and IsReady then fails at its
  // manager check.
  if (!manager) return;
  aa_texture = manager->CreateAATexture();
  aa_program = manager->CreateAAProgram();
  arrow_program = manager->CreateArrowProgram();
  arrow_aa_program = manager->CreateArrowAAProgram();
  blur_program = manager->CreateBlurProgram();
  dashed_horizontal_program = manager->CreateDashedHorizontalProgram();
  dashed_vertical_program = manager->CreateDashedVerticalProgram();
  texture_program = manager->CreateTextureProgram();
  monochromatic_program = manager->CreateMonochromaticProgram();
  rendering_composition_program = manager->CreateRenderingCompositionProgram();
  shadow_program = manager->CreateShadowProgram();
  shadow_text_program = manager->CreateShadowTextProgram();
  texture_single_color_program = manager->CreateTextureSingleColorProgram();
  texture_single_color_draft_program = manager->CreateTextureSingleColorDraftProgram();
  text_glyph_program = manager->CreateTextGlyphProgram();
  checkers_program = manager->CreateCheckersProgram();
}

bool OpenGLData::IsReady() const {
  // The interface, environment and manager are checked first because the other parts depend on
  // them. With no manager, for example, every program is empty too, and a later check would name
  // the first program instead of the cause.
  if (!gl) {
    LogCritical("[OpenGLData] gl is nullptr");
    return false;
  }
  if (!opengl_environment) {
    LogCritical("[OpenGLData] opengl_environment is nullptr");
    return false;
  }
  // The manager logs its own reason before this line is logged. A missing events collector thus
  // gives three messages, from the context retriever, the manager and here, with the innermost
  // cause first.
  if (!opengl_manager || !opengl_manager->IsReady()) {
    LogCritical("[OpenGLData] opengl_manager is nullptr or is not ready");
    return false;
  }
  if (!alpha_blending) {
    LogCritical("[OpenGLData] alpha_blending is nullptr");
    return false;
  }
  // The texture is tested for presence only, whereas the programs are also asked whether they are
  // ready.
  if (!aa_texture) {
    LogCritical("[OpenGLData] aa_texture is nullptr");
    return false;
  }
  if (!IsReadyProgram(aa_program)) {
    LogCritical("[OpenGLData] aa_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(arrow_program)) {
    LogCritical("[OpenGLData] arrow_program is nullptr or not ready");
    return false;
  }
  // Unlike its neighbours this check doesn't return, so IsReady can still give true without the
  // program. Code that draws with arrow_aa_program must therefore test it first.
  if (!IsReadyProgram(arrow_aa_program)) {
    LogCritical("[OpenGLData] arrow_aa_program is nullptr or not ready");
  }
  if (!IsReadyProgram(blur_program)) {
    LogCritical("[OpenGLData] blur_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(dashed_horizontal_program)) {
    LogCritical("[OpenGLData] dashed_horizontal_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(dashed_vertical_program)) {
    LogCritical("[OpenGLData] dashed_vertical_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(texture_program)) {
    LogCritical("[OpenGLData] texture_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(monochromatic_program)) {
    LogCritical("[OpenGLData] monochromatic_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(texture_single_color_program)) {
    LogCritical("[OpenGLData] texture_single_color_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(texture_single_color_draft_program)) {
    LogCritical("[OpenGLData] texture_single_color_draft_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(text_glyph_program)) {
    LogCritical("[OpenGLData] text_glyph_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(shadow_program)) {
    LogCritical("[OpenGLData] shadow_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(shadow_text_program)) {
    LogCritical("[OpenGLData] shadow_text_program is nullptr or not ready");
    return false;
  }
  if (!IsReadyProgram(rendering_composition_program)) {
    LogCritical("[OpenGLData] rendering_composition_program is nullptr or not ready");
    return false;
  }
  // The buffers are made without the manager, so only a failed allocation leaves one empty.
  if (!extensible_buffer_main) {
    LogCritical("[OpenGLData] extensible_buffer_main is nullptr");
    return false;
  }
  if (!extensible_buffer_supplementary) {
    LogCritical("[OpenGLData] extensible_buffer_supplementary is nullptr");
    return false;
  }
  // A program added to this struct needs its creation in the constructor and a check like this
  // one; without the check, a failed compilation would first show while drawing.
  if (!IsReadyProgram(checkers_program)) {
    LogCritical("[OpenGLData] checkers_program is nullptr or not ready");
    return false;
  }
  return true;
}

}  // namespace velmora
