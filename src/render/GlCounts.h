#pragma once
// The GL calls of a frame that draw, change the pipeline's state or upload
// data, by kind: the figures `play` prints with a screenshot and the page's
// state holds. render/CountedGl.h counts the renderer's own calls; the HUD
// adds what Dear ImGui's backend issues for its draw data.

namespace crown::render {

struct GlCounts {
    int drawCalls = 0;
    int programBinds = 0;      // glUseProgram
    int vertexArrayBinds = 0;  // glBindVertexArray
    int bufferBinds = 0;       // glBindBuffer
    int textureBinds = 0;      // glBindTexture, glActiveTexture
    int toggles = 0;           // glEnable, glDisable: blend, depth test, culling, scissor, offset
    // Blend function and equation, depth mask and function, faces, polygon
    // offset, viewport, scissor box, vertex attribute layout.
    int fixedState = 0;
    int uniforms = 0;  // glUniform*, and the constant vertex attributes of a single mesh
    int uploads = 0;   // glBufferData, glBufferSubData: data, not state

    // Everything that changes what the next draw call does, uploads aside.
    int stateChanges() const {
        return programBinds + vertexArrayBinds + bufferBinds + textureBinds + toggles + fixedState +
               uniforms;
    }
    GlCounts& operator+=(const GlCounts& o) {
        drawCalls += o.drawCalls;
        programBinds += o.programBinds;
        vertexArrayBinds += o.vertexArrayBinds;
        bufferBinds += o.bufferBinds;
        textureBinds += o.textureBinds;
        toggles += o.toggles;
        fixedState += o.fixedState;
        uniforms += o.uniforms;
        uploads += o.uploads;
        return *this;
    }
};

// The calls counted since the frame renderer last cleared it.
inline GlCounts glCounts;

}  // namespace crown::render
