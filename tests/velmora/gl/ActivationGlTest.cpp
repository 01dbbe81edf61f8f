/*
 * Builds activations from ActivationFactory on a live GL context and checks what they hand out:
 * the GL object, the environment, the manager, the events collector and the front layer. The
 * fixture supplies the host, the events handler, the logger and the context, and a test parameter
 * selects the kind of context. Which context is current matters throughout: two tests release it
 * on purpose, one before the factory is built and one before a program is destroyed.
 */
#include <glad/gl.h>

#include "velmora/editing/IEventsCollector.h"
#include "velmora/gl/GlTest.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/render/gl/IFrontLayer.h"
#include "velmora/render/gl/IOpenGLEnvironment.h"
#include "velmora/render/gl/IOpenGLManager.h"
#include "velmora/render/gl/MonochromaticProgram.h"
#include "velmora/render/gl/OpenGLData.h"

namespace {

using velmora_test::EglContext;

class ActivationGlTest : public velmora_test::GlTest {
 protected:
  // The factory is a local that is gone on return, so a test using this helper also relies on the
  // activation outliving its factory.
  std::shared_ptr<velmora::IActivation> Activate(
      const std::shared_ptr<velmora::IEventsHandler>& events_handler) {
    velmora::ActivationFactory factory(EglContext::Loader(), 0, host, events_handler);
    return factory.CreateActivation();
  }
};

TEST_P(ActivationGlTest, AnActivationGivesReadyGLDataOverTheHostsFramebuffer) {
  auto activation = Activate(handler);
  ASSERT_NE(activation, nullptr);
  velmora::OpenGLData data(activation->GetOpenGL(), activation->GetEnvironment(),
                           activation->GetOpenGLManager());
  EXPECT_TRUE(data.IsReady());
  EXPECT_EQ(activation->GetOpenGL()->UsesAlternateShaderTexts(),
            GetParam() == velmora_test::ContextKind::kEmbedded);
  // Binding comes before the query: the name read back then shows that the front layer draws into
  // the host's framebuffer.
  ASSERT_TRUE(activation->GetFrontLayer()->Bind());
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(host->GetFramebuffer()));
}

TEST_P(ActivationGlTest, ActivationsOfOneFactoryShareOnlyTheGL) {
  velmora::ActivationFactory factory(EglContext::Loader(), 0, host, handler);
  auto first = factory.CreateActivation();
  auto second = factory.CreateActivation();
  // These compare pointers, so they check object identity: one GL object for both activations,
  // separate objects for the rest.
  EXPECT_EQ(first->GetOpenGL(), second->GetOpenGL());
  EXPECT_NE(first->GetEventsCollector(), second->GetEventsCollector());
  EXPECT_NE(first->GetEnvironment(), second->GetEnvironment());
  EXPECT_NE(first->GetOpenGLManager(), second->GetOpenGLManager());
  EXPECT_NE(first->GetFrontLayer(), second->GetFrontLayer());
}

TEST_P(ActivationGlTest, WithoutAnEventsHandlerTheManagerIsNotReady) {
  auto activation = Activate(nullptr);
  ASSERT_NE(activation, nullptr);
  // A null handler still gives an activation and a manager object; only the manager's readiness
  // tells the difference.
  EXPECT_FALSE(activation->GetOpenGLManager()->IsReady());
  EXPECT_TRUE(
      logger->HasCritical("[OpenglContextRetriever] events_collector_ is nullptr or not ready"));
}

TEST_P(ActivationGlTest, WithoutACurrentContextTheEditorHasNoGL) {
  EglContext::ReleaseCurrent();
  auto activation = Activate(handler);
  // The context becomes current again before the other assertions, so a fatal one cannot leave the
  // test without it.
  ASSERT_TRUE(context->MakeCurrent());
  ASSERT_NE(activation, nullptr);
  EXPECT_EQ(activation->GetOpenGL(), nullptr);
  EXPECT_EQ(activation->GetOpenGLManager(), nullptr);
  velmora::OpenGLData data(activation->GetOpenGL(), activation->GetEnvironment(),
                           activation->GetOpenGLManager());
  EXPECT_FALSE(data.IsReady());
  EXPECT_TRUE(logger->HasCritical("[StandardOpenGL] No current OpenGL context"));
  EXPECT_TRUE(logger->HasCritical("[OpenGLData] gl is nullptr"));
}

TEST_P(ActivationGlTest, AProgramReleasedOutsideADrawingCallIsDeletedInTheEditorsContext) {
  auto activation = Activate(handler);
  auto program = activation->GetOpenGLManager()->CreateMonochromaticProgram();
  // The name is read while the program exists, because after the reset there is no object left to
  // ask.
  const GLuint name = program->GetName();
  ASSERT_TRUE(glIsProgram(name));
  EglContext::ReleaseCurrent();
  // No context is current here and the test does not restore one, so the release has to go through
  // the handler, which counts one activation; glIsProgram then asks in that context.
  program.reset();
  EXPECT_EQ(handler->activations, 1);
  EXPECT_FALSE(glIsProgram(name));
}

VELMORA_ON_BOTH_CONTEXTS(ActivationGlTest);

}  // namespace
