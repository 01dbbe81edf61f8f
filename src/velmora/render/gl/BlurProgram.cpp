#include "velmora/render/gl/BlurProgram.h"

#include <glad/gl.h>

namespace velmora {

namespace {
namespace blur_program_texts {

// An 8 x 8 grid of samples 3 pixels apart (a box of about 24 pixels), each grid turned and
// shifted by a noise of the pixel and the seed, so no regular pattern of the original survives.
// The noise is of the pixel's place in the image frame, not in the window: a blur comes out the
// same wherever the frame lies, in every tile of the result image as in one pass.
constexpr char kFragmentText[] = R"(
uniform sampler2D duplication;
uniform float buffer_width;
uniform float buffer_height;
uniform float seed;
uniform float x_min;
uniform float x_max;
uniform float y_min;
uniform float y_max;

float Noise(vec2 point) {
  return fract(sin(dot(point, vec2(12.9898, 78.233)) + seed) * 43758.5453);
}

void main() {
  vec2 size = vec2(buffer_width, buffer_height);
  vec2 low = vec2(x_min, y_min) + 0.5;
  vec2 high = max(vec2(x_max, y_max) - 0.5, low);
  vec2 anchored = gl_FragCoord.xy - vec2(x_min, y_min);
  float angle = Noise(anchored) * 6.2831853;
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  vec2 shift = vec2(Noise(anchored.yx + 17.0), Noise(anchored + 31.0)) * 3.0;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      vec2 offset = turn * ((vec2(float(i), float(j)) - 3.5) * 3.0 + shift);
      vec2 point = clamp(gl_FragCoord.xy + offset, low, high);
      sum += texture2D(duplication, point / size);
    }
  }
  gl_FragColor = sum / 64.0;
}
)";

// The lighter variant: a 4 x 4 grid 6 pixels apart.
constexpr char kLightFragmentText[] = R"(
uniform sampler2D duplication;
uniform float buffer_width;
uniform float buffer_height;
uniform float seed;
uniform float x_min;
uniform float x_max;
uniform float y_min;
uniform float y_max;

float Noise(vec2 point) {
  return fract(sin(dot(point, vec2(12.9898, 78.233)) + seed) * 43758.5453);
}

void main() {
  vec2 size = vec2(buffer_width, buffer_height);
  vec2 low = vec2(x_min, y_min) + 0.5;
  vec2 high = max(vec2(x_max, y_max) - 0.5, low);
  vec2 anchored = gl_FragCoord.xy - vec2(x_min, y_min);
  vec2 shift = vec2(Noise(anchored), Noise(anchored.yx + 17.0)) * 6.0;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      vec2 offset = (vec2(float(i), float(j)) - 1.5) * 6.0 + shift - 3.0;
      vec2 point = clamp(gl_FragCoord.xy + offset, low, high);
      sum += texture2D(duplication, point / size);
    }
  }
  gl_FragColor = sum / 16.0;
}
)";

constexpr auto kAlternateFragmentText = JoinShaderText(kEsFragmentPreamble, kFragmentText);
constexpr auto kAlternateLightFragmentText =
    JoinShaderText(kEsFragmentPreamble, kLightFragmentText);

constexpr ShaderTexts kTexts{kPlainVertexText, kFragmentText, kAlternateFragmentText.data()};
constexpr ShaderTexts kLightTexts{kPlainVertexText, kLightFragmentText,
                                  kAlternateLightFragmentText.data()};

}  // namespace blur_program_texts
}  // namespace

BlurProgram::BlurProgram(const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                         const std::shared_ptr<IOpenGL>& gl)
    : Program(blur_program_texts::kTexts, blur_program_texts::kLightTexts, retriever, gl),
      position(this, "position", 4, GL_FLOAT),
      buffer_width(this, "buffer_width"),
      buffer_height(this, "buffer_height"),
      stage(this, "stage"),
      model(this, "model"),
      seed(this, "seed"),
      x_min(this, "x_min"),
      x_max(this, "x_max"),
      y_min(this, "y_min"),
      y_max(this, "y_max") {}

void BlurProgram::Delete() { DeleteWithMessage("[BlurProgram] Delete request received"); }

void BlurProgram::Recreate() {
  RecreateWithMessages("[BlurProgram] Restore after context lost received",
                       "[BlurProgram] Blur program not recreated");
}

}  // namespace velmora
