#include <glad/gl.h>
#include <gtest/gtest.h>

#include "velmora/doubles/FakeContextRetriever.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/render/gl/AAProgram.h"
#include "velmora/render/gl/BlurProgram.h"
#include "velmora/render/gl/MonochromaticProgram.h"
#include "velmora/render/gl/ShadowTextProgram.h"
#include "velmora/render/gl/TextureSingleColorDraftProgram.h"

namespace {

using velmora_test::FakeContextRetriever;
using velmora_test::RecordingOpenGL;
using velmora_test::ScopedLogger;

class ProgramTest : public testing::Test {
 protected:
  std::shared_ptr<RecordingOpenGL> gl = std::make_shared<RecordingOpenGL>();
  std::shared_ptr<FakeContextRetriever> retriever = std::make_shared<FakeContextRetriever>();
  ScopedLogger logger;
};

TEST_F(ProgramTest, ABuildLinksBothShadersAndFlagsThemForDeletion) {
  velmora::MonochromaticProgram program(retriever, gl);
  EXPECT_TRUE(program.IsReady());
  EXPECT_EQ(gl->Names(),
            (std::vector<std::string>{
                "CreateShader", "ShaderSource", "CompileShader", "GetShaderiv", "CreateShader",
                "ShaderSource", "CompileShader", "GetShaderiv", "CreateProgram", "AttachShader",
                "AttachShader", "LinkProgram", "GetProgramiv", "DeleteShader", "DeleteShader"}));
  const auto shaders = gl->CallsOf("CreateShader");
  EXPECT_EQ(shaders[0].args[0], GL_VERTEX_SHADER);
  EXPECT_EQ(shaders[1].args[0], GL_FRAGMENT_SHADER);
  EXPECT_EQ(gl->CallsOf("DeleteShader")[0].args[0], shaders[0].args[1]);
  EXPECT_EQ(gl->CallsOf("DeleteShader")[1].args[0], shaders[1].args[1]);
}

TEST_F(ProgramTest, AVertexTextThatFailsStopsTheBuild) {
  gl->failing_shader_texts = {"gl_Position"};
  velmora::MonochromaticProgram program(retriever, gl);
  EXPECT_FALSE(program.IsReady());
  EXPECT_EQ(gl->Count("CreateShader"), 1);
  EXPECT_EQ(gl->Count("CreateProgram"), 0);
  EXPECT_EQ(gl->Count("DeleteShader"), 1);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{
                "[Program] Can't compile shader. Error: 0:1(1): error: syntax error"});
}

TEST_F(ProgramTest, AFailedLinkDeletesWhatItMade) {
  gl->failing_links = 1;
  velmora::MonochromaticProgram program(retriever, gl);
  EXPECT_FALSE(program.IsReady());
  EXPECT_EQ(gl->Count("DeleteProgram"), 1);
  EXPECT_EQ(gl->Count("DeleteShader"), 2);
  EXPECT_TRUE(logger->HasCritical(
      "[Program] Can't link program. Error: error: vertex shader output not read"));
}

TEST_F(ProgramTest, TheGLSLESTextIsChosenOnEachBuild) {
  gl->alternate_texts = true;
  velmora::MonochromaticProgram program(retriever, gl);
  const auto& texts = gl->shader_texts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts.rbegin()->second.rfind("#version 100\n", 0), 0u);
  EXPECT_EQ(texts.begin()->second.find("#version"), std::string::npos);
  gl->alternate_texts = false;
  gl->shader_texts.clear();
  program.Recreate();
  EXPECT_EQ(gl->shader_texts.rbegin()->second.find("precision"), std::string::npos);
}

TEST_F(ProgramTest, DeleteTwiceDeletesOnceAndARebuiltProgramIsDeletedAgain) {
  velmora::MonochromaticProgram program(retriever, gl);
  program.Delete();
  program.Delete();
  EXPECT_EQ(gl->Count("DeleteProgram"), 1);
  EXPECT_EQ(logger->information,
            std::vector<std::string>(2, "[MonochromaticProgram] Delete request received"));
  program.Recreate();
  ASSERT_TRUE(program.IsReady());
  const double rebuilt = gl->CallsOf("CreateProgram").back().args[0];
  program.Delete();
  ASSERT_EQ(gl->Count("DeleteProgram"), 2);
  EXPECT_EQ(gl->CallsOf("DeleteProgram").back().args[0], rebuilt);
}

TEST_F(ProgramTest, TheDestructorDeletesOnlyALiveProgramInAnActiveContext) {
  { velmora::MonochromaticProgram program(retriever, gl); }
  EXPECT_EQ(gl->Count("DeleteProgram"), 1);
  EXPECT_EQ(retriever->activations, 1);
  {
    velmora::MonochromaticProgram program(retriever, gl);
    program.Delete();
  }
  EXPECT_EQ(gl->Count("DeleteProgram"), 2);
  EXPECT_EQ(retriever->activations, 1);
  retriever->activates = false;
  { velmora::MonochromaticProgram program(retriever, gl); }
  EXPECT_EQ(gl->Count("DeleteProgram"), 2);
}

TEST_F(ProgramTest, AnAttributeTheProgramLacksIsAskedForAgain) {
  velmora::AAProgram program(retriever, gl);
  gl->missing_names = {"tex_coord"};
  const float data[8] = {};
  EXPECT_FALSE(program.tex_coord.SetPointer(8, data));
  EXPECT_FALSE(program.tex_coord.IsEnabled());
  gl->missing_names.clear();
  EXPECT_TRUE(program.tex_coord.SetPointer(8, data));
  EXPECT_EQ(gl->Count("GetAttribLocation:tex_coord"), 2);
  EXPECT_EQ(gl->Count("EnableVertexAttribArray"), 1);
  EXPECT_EQ(gl->CallsOf("VertexAttribPointer")[0].args,
            (std::vector<double>{3, 2, GL_FLOAT, 0, 8}));
  // Located once, enabled once.
  EXPECT_TRUE(program.tex_coord.SetPointer(8, data));
  EXPECT_EQ(gl->Count("GetAttribLocation:tex_coord"), 2);
  program.tex_coord.Disable();
  program.tex_coord.Disable();
  EXPECT_EQ(gl->Count("DisableVertexAttribArray"), 1);
}

TEST_F(ProgramTest, ARecreatedProgramLooksItsAttributesUpAgain) {
  velmora::AAProgram program(retriever, gl);
  const float data[8] = {};
  program.position.SetPointer(16, data);
  program.Recreate();
  EXPECT_FALSE(program.position.IsEnabled());
  program.position.SetPointer(16, data);
  EXPECT_EQ(gl->Count("GetAttribLocation:position"), 2);
  EXPECT_EQ(logger->information,
            std::vector<std::string>{"[AAProgram] Restore after context lost received"});
}

TEST_F(ProgramTest, UniformsAreLookedUpOnEverySetAndMissingOnesRefuse) {
  velmora::MonochromaticProgram program(retriever, gl);
  const float color[4] = {1, 0.5f, 0.25f, 1};
  EXPECT_TRUE(program.color.SetVector4(color));
  EXPECT_TRUE(program.color.SetVector4(color));
  EXPECT_EQ(gl->Count("GetUniformLocation:color"), 2);
  EXPECT_EQ(gl->CallsOf("Uniform4fv")[0].args, (std::vector<double>{7, 1, 1, 0.5, 0.25, 1}));
  EXPECT_TRUE(program.stage.SetMatrix4(velmora::Matrix4::Identity()));
  EXPECT_EQ(gl->CallsOf("UniformMatrix4fv")[0].args, (std::vector<double>{7, 1, 0}));
  gl->missing_names = {"model"};
  EXPECT_FALSE(program.model.SetMatrix4(velmora::Matrix4::Identity()));
  EXPECT_EQ(gl->Count("UniformMatrix4fv"), 1);
}

TEST_F(ProgramTest, ABlurThatCannotBuildItsFirstVariantTakesTheLighterOne) {
  gl->failing_links = 1;
  velmora::BlurProgram program(retriever, gl);
  EXPECT_TRUE(program.IsReady());
  EXPECT_TRUE(logger->HasCritical("[Program] Selecting variant"));
  EXPECT_NE(gl->shader_texts.rbegin()->second.find("i < 4"), std::string::npos);
}

TEST_F(ProgramTest, AFailedRebuildIsReportedByTheProgramsOwnMessage) {
  velmora::AAProgram program(retriever, gl);
  gl->failing_links = 1;
  program.Recreate();
  EXPECT_FALSE(program.IsReady());
  EXPECT_TRUE(logger->HasCritical("[AA] AA program not recreated"));
  velmora::ShadowTextProgram quiet(retriever, gl);
  logger->critical.clear();
  logger->information.clear();
  gl->failing_links = 1;
  quiet.Recreate();
  quiet.Delete();
  EXPECT_EQ(logger->critical.size(), 1u);  // only the link error
  EXPECT_TRUE(logger->information.empty());
  velmora::TextureSingleColorDraftProgram draft(retriever, gl);
  draft.Delete();
  EXPECT_TRUE(logger->HasInformation("[TextureSingleColorProgram] Delete request received"));
}

}  // namespace
