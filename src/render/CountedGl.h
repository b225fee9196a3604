#pragma once
// Counts the GL calls of the file that includes this header in place of
// <GLES3/gl3.h>: each counted GL function is a macro that bumps its counter in
// glCounts and makes the call (inside a macro's own expansion the name is the
// real function). An increment a call costs nothing measurable; the render
// thread is the only one that draws.
#include <GLES3/gl3.h>

#include "render/GlCounts.h"

#define CROWN_GL_COUNTED(counter, call) (++::crown::render::glCounts.counter, call)

#define glDrawElements(...) CROWN_GL_COUNTED(drawCalls, glDrawElements(__VA_ARGS__))
#define glDrawElementsInstanced(...) \
    CROWN_GL_COUNTED(drawCalls, glDrawElementsInstanced(__VA_ARGS__))
#define glDrawArrays(...) CROWN_GL_COUNTED(drawCalls, glDrawArrays(__VA_ARGS__))
#define glUseProgram(...) CROWN_GL_COUNTED(programBinds, glUseProgram(__VA_ARGS__))
#define glBindVertexArray(...) CROWN_GL_COUNTED(vertexArrayBinds, glBindVertexArray(__VA_ARGS__))
#define glBindBuffer(...) CROWN_GL_COUNTED(bufferBinds, glBindBuffer(__VA_ARGS__))
#define glBindTexture(...) CROWN_GL_COUNTED(textureBinds, glBindTexture(__VA_ARGS__))
#define glEnable(...) CROWN_GL_COUNTED(toggles, glEnable(__VA_ARGS__))
#define glDisable(...) CROWN_GL_COUNTED(toggles, glDisable(__VA_ARGS__))
#define glBlendFuncSeparate(...) CROWN_GL_COUNTED(fixedState, glBlendFuncSeparate(__VA_ARGS__))
#define glDepthMask(...) CROWN_GL_COUNTED(fixedState, glDepthMask(__VA_ARGS__))
#define glDepthFunc(...) CROWN_GL_COUNTED(fixedState, glDepthFunc(__VA_ARGS__))
#define glFrontFace(...) CROWN_GL_COUNTED(fixedState, glFrontFace(__VA_ARGS__))
#define glCullFace(...) CROWN_GL_COUNTED(fixedState, glCullFace(__VA_ARGS__))
#define glPolygonOffset(...) CROWN_GL_COUNTED(fixedState, glPolygonOffset(__VA_ARGS__))
#define glViewport(...) CROWN_GL_COUNTED(fixedState, glViewport(__VA_ARGS__))
#define glEnableVertexAttribArray(...) \
    CROWN_GL_COUNTED(fixedState, glEnableVertexAttribArray(__VA_ARGS__))
#define glVertexAttribPointer(...) CROWN_GL_COUNTED(fixedState, glVertexAttribPointer(__VA_ARGS__))
#define glVertexAttribDivisor(...) CROWN_GL_COUNTED(fixedState, glVertexAttribDivisor(__VA_ARGS__))
#define glUniformMatrix4fv(...) CROWN_GL_COUNTED(uniforms, glUniformMatrix4fv(__VA_ARGS__))
#define glUniform3fv(...) CROWN_GL_COUNTED(uniforms, glUniform3fv(__VA_ARGS__))
#define glVertexAttrib4fv(...) CROWN_GL_COUNTED(uniforms, glVertexAttrib4fv(__VA_ARGS__))
#define glBufferData(...) CROWN_GL_COUNTED(uploads, glBufferData(__VA_ARGS__))
#define glBufferSubData(...) CROWN_GL_COUNTED(uploads, glBufferSubData(__VA_ARGS__))
