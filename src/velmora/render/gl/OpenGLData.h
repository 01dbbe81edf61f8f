#pragma once

#include <array>
#include <memory>

#include "velmora/Matrix4.h"
#include "velmora/Size.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/IAlphaBlending.h"
#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLEnvironment.h"
#include "velmora/render/gl/IOpenGLManager.h"
#include "velmora/render/gl/IReusableBuffer.h"
#include "velmora/render/gl/ISpecialElement.h"

namespace velmora {

// What every renderer of one editor draws with: made once by the scene renderer with the
// editor's context current (every program compiles then) and shared by all renderers, which
// read the members directly.
struct OpenGLData {
  OpenGLData(const std::shared_ptr<IOpenGL>& gl,
             const std::shared_ptr<IOpenGLEnvironment>& environment,
             const std::shared_ptr<IOpenGLManager>& manager);
  OpenGLData(const OpenGLData&) = delete;
  OpenGLData& operator=(const OpenGLData&) = delete;

  // Checks every member in a fixed order and logs the first missing or not ready one; the arrow
  // fringe program alone may be missing (logged; arrows are then drawn without fringes).
  bool IsReady() const;

  std::shared_ptr<IOpenGL> gl;
  std::shared_ptr<IOpenGLEnvironment> opengl_environment;
  std::shared_ptr<IOpenGLManager> opengl_manager;
  std::shared_ptr<IAlphaBlending> alpha_blending;
  std::shared_ptr<ISpecialElement> aa_texture;
  std::shared_ptr<AAProgram> aa_program;
  std::shared_ptr<ArrowProgram> arrow_program;
  std::shared_ptr<ArrowAAProgram> arrow_aa_program;
  std::shared_ptr<BlurProgram> blur_program;
  std::shared_ptr<DashedHorizontalProgram> dashed_horizontal_program;
  std::shared_ptr<DashedVerticalProgram> dashed_vertical_program;
  std::shared_ptr<TextureProgram> texture_program;
  std::shared_ptr<MonochromaticProgram> monochromatic_program;
  std::shared_ptr<RenderingCompositionProgram> rendering_composition_program;
  std::shared_ptr<ShadowProgram> shadow_program;
  std::shared_ptr<ShadowTextProgram> shadow_text_program;
  std::shared_ptr<TextureSingleColorProgram> texture_single_color_program;
  std::shared_ptr<TextureSingleColorDraftProgram> texture_single_color_draft_program;
  std::shared_ptr<TextGlyphProgram> text_glyph_program;
  std::shared_ptr<CheckersProgram> checkers_program;
  HitColorCodec hit_color_codec{3};
  // The size of the duplication layer whose texture is bound for the element being drawn;
  // empty until a pass sets it.
  Size duplication_size;
  const Matrix4 identity_matrix;
  const std::array<float, 4> shadow_color{0.0f, 0.0f, 0.0f, 0.5f};
  std::shared_ptr<IReusableBuffer> extensible_buffer_main;
  std::shared_ptr<IReusableBuffer> extensible_buffer_supplementary;
};

}  // namespace velmora
