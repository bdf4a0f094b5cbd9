/*
 * Turns queued quad runs and immediate meshes into OpenGL ES calls and keeps a small cache of the
 * GL state they set. uploadQuads puts the queue's quads into a vertex buffer, and drawQuadRun then
 * draws one command's share of them by offset, so the upload has to come first. drawNow goes round
 * the queue with vertex and index buffers of its own. Both draw paths pass through useProgram and
 * applyBlend, which skip GL calls whose result the cache says is already in place. resetStateCache
 * forgets that knowledge, after which the next draw sets everything again.
 */
#include "engine/render/Renderer.h"
#include "engine/render/RendererParts.h"

#include "engine/render/StencilFrame.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

using namespace renderer_parts;

namespace {

// While a buffer is bound, glVertexAttribPointer reads its pointer argument as a byte offset into
// that buffer.
const void* offsetPointer(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace

void Renderer::drawQuadRun(const Command& command) {
    // Multiplying by white changes nothing: the program without the colour does less for every pixel.
    Program* program = command.white ? getProgram(Program::Kind::Texture) : command.program.get();
    // This also binds the run's texture, which the filter calls below act on.
    if (!useProgram(program, command.texture.get(), command.alphaThreshold)) return;
    applyBlend(command.opaque ? BlendFunc::DISABLE : command.blend);
    // Bound for every run, since drawNow leaves its own two buffers bound.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // One texel to a pixel, texel edges on pixel edges: linear filtering samples each texel at its centre there and
    // gives the texel itself, which nearest sampling gives for less work.
    if (command.nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        stats_.nearestQuads += static_cast<std::uint32_t>(command.count);
    }
    // Indices start from vertex 0 in each draw, so the attribute pointers move instead. A run of
    // 400 quads at index 10 becomes draws of 170, 170 and 60, starting at quads 10, 180 and 350.
    for (std::size_t done = 0; done < command.count;) {
        std::size_t n = std::min(command.count - done, kMaxQuadsPerDraw);
        const std::size_t firstByte = (command.index + done) * sizeof(Quad);
        glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              offsetPointer(firstByte + offsetof(Vertex, x)));
        glVertexAttribPointer(kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              offsetPointer(firstByte + offsetof(Vertex, color)));
        glVertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              offsetPointer(firstByte + offsetof(Vertex, u)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        countDraw(n, n * 4, command.opaque);
        done += n;
        quadsSinceGLFlush_ += n;
        // The count carries over from run to run, so many short runs reach the limit as well as
        // one long one. It may pass the limit within a draw: 4,000 plus 170 gives 4,170, which
        // flushes and starts again from 0.
        if (quadsSinceGLFlush_ >= kQuadsPerGLFlush) {
            glFlush();
            quadsSinceGLFlush_ = 0;
        }
    }
    // Filters belong to the texture object, not to the draw, so a later run with the same texture
    // would otherwise stay on nearest sampling.
    if (command.nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

void Renderer::drawNow(const QuadState& state, const Vertex* vertices, std::size_t vertexCount,
                       const GLushort* indices, std::size_t indexCount) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    Program* program = state.program ? state.program
                                     : getProgram(state.texture ? Program::Kind::TextureColor : Program::Kind::Color);
    Texture2D* texture = state.texture;
    Texture2D* page = texture ? texture->getAtlasPage() : nullptr;
    if (page) {
        // A single vertex outside 0 to 1 keeps the whole mesh on the picture's own texture, as one
        // draw call can sample only one of the two.
        auto inside = [](const Vertex& v) { return v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1; };
        if (!std::all_of(vertices, vertices + vertexCount, inside)) page = nullptr;
    }
    if (page) {
        // The caller's vertices are const, so the page coordinates go into a member copy, whose
        // storage is reused from call to call.
        mappedVertices_.assign(vertices, vertices + vertexCount);
        for (Vertex& v : mappedVertices_) mapIntoPage(*texture, v);
        vertices = mappedVertices_.data();
        texture = page;
    }
    if (!useProgram(program, texture, state.alphaThreshold)) return;
    applyBlend(state.blend);
    // Orphaned and refilled each call, so the driver never waits for a draw still reading the last contents.
    glBindBuffer(GL_ARRAY_BUFFER, immediateVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, immediateIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(GLushort)), indices,
                 GL_STREAM_DRAW);
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetPointer(offsetof(Vertex, x)));
    glVertexAttribPointer(kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          offsetPointer(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetPointer(offsetof(Vertex, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    countDraw(0, vertexCount, false);
}

// Makes program, matrix, threshold, texture and vertex attributes ready for a draw. False means
// nothing can be drawn, and both callers then return before any draw call. The projection and
// model-view stacks must not be empty when the matrix is due.
bool Renderer::useProgram(Program* program, Texture2D* texture, float alphaThreshold) {
    if (!program || !program->getName()) return false;
    if (program->getName() != boundProgram_) {
        glUseProgram(program->getName());
        boundProgram_ = program->getName();
        // Uniform values are kept per program, so the one just bound may still hold an older
        // matrix.
        matricesDirty_ = true;
    }
    if (matricesDirty_ && program->mvpUniform() >= 0) {
        Mat4 mvp = projectionStack_.back() * modelViewStack_.back();
        glUniformMatrix4fv(program->mvpUniform(), 1, GL_FALSE, mvp.m);
    }
    matricesDirty_ = false;
    if (program->alphaThresholdUniform() >= 0) glUniform1f(program->alphaThresholdUniform(), alphaThreshold);
    if (texture) {
        // Asked before getName, which may upload the picture and so change the binding behind the
        // cache's back. The impossible name ~0u then forces the bind below.
        bool wasUploaded = texture->isUploaded();
        GLuint name = texture->getName();
        if (!name) return false; // a picture that cannot be uploaded draws nothing (logged by the texture)
        if (!wasUploaded) boundTexture_ = ~0u; // uploading bound it
        if (name != boundTexture_) {
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture_ = name;
        }
    }
    if (!attributesEnabled_) {
        glEnableVertexAttribArray(kPositionSlot);
        glEnableVertexAttribArray(kColorSlot);
        glEnableVertexAttribArray(kTexCoordSlot);
        attributesEnabled_ = true;
    }
    return true;
}

// Blend function and on/off switch are cached as one value, with BlendFunc::DISABLE standing for
// off. Leaving DISABLE therefore takes both glEnable and glBlendFunc, while going from one blend
// to another takes only the latter.
void Renderer::applyBlend(const BlendFunc& blend) {
    if (blendKnown_ && blend == boundBlend_) return;
    if (blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
        boundBlend_ = blend;
        blendKnown_ = true;
        return;
    }
    if (!blendKnown_ || boundBlend_ == BlendFunc::DISABLE) glEnable(GL_BLEND);
    glBlendFunc(blend.src, blend.dst);
    boundBlend_ = blend;
    blendKnown_ = true;
}

void Renderer::applyStencil(const StencilState& state) {
    if (state.enabled) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(state.func, state.ref, state.readMask);
        glStencilMask(state.writeMask);
        glStencilOp(state.stencilFail, state.depthFail, state.pass);
    } else {
        glDisable(GL_STENCIL_TEST);
        // The write mask limits glClear as well as drawing, so it is opened again for whatever
        // clears the stencil next.
        glStencilMask(0xFF);
    }
    GLboolean write = state.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
}

void Renderer::applyTarget(const RenderTarget& target) {
    // While drawing goes into the stencil frame, a target that names the screen's framebuffer is
    // sent there instead, with its viewport unchanged. Other targets keep their own framebuffer.
    const bool redirected = drawingIntoStencilFrame_ && target.framebuffer == screen_.framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, redirected ? stencilFrame_->framebuffer() : target.framebuffer);
    glViewport(static_cast<GLint>(target.viewport.origin.x), static_cast<GLint>(target.viewport.origin.y),
               static_cast<GLsizei>(target.viewport.size.width), static_cast<GLsizei>(target.viewport.size.height));
}

// Needed whenever GL state may have changed outside these methods. Each value is one that makes
// the next comparison fail, so the state is set anew rather than assumed.
void Renderer::resetStateCache() {
    boundProgram_ = 0;
    boundTexture_ = ~0u;
    blendKnown_ = false;
    matricesDirty_ = true;
    attributesEnabled_ = false;
}

void Renderer::ensureIndexBuffer(std::size_t quads) {
    if (quads <= indexBufferQuads_) return;
    std::size_t size = std::max<std::size_t>(quads, 1024);
    // The cap wins over the 1,024 above, so the buffer is made for 170 quads whatever is asked.
    size = std::min(size, kMaxQuadsPerDraw);
    std::vector<GLushort> indices(size * 6);
    for (std::size_t q = 0; q < size; ++q) {
        // Two triangles share the edge between corners 1 and 2: quad 1 gets 4, 5, 6 and 6, 5, 7.
        // The highest index, 679, fits easily in a GLushort.
        auto base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base; i[1] = static_cast<GLushort>(base + 1); i[2] = static_cast<GLushort>(base + 2);
        i[3] = static_cast<GLushort>(base + 2); i[4] = static_cast<GLushort>(base + 1);
        i[5] = static_cast<GLushort>(base + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    indexBufferQuads_ = size;
}

void Renderer::uploadQuads() {
    if (quads_.empty()) return;
    // Buffers are used in turn, so the new quads do not overwrite the buffer that the previous
    // upload's draws may still be reading.
    const int slot = nextVertexBuffer_;
    nextVertexBuffer_ = (nextVertexBuffer_ + 1) % kVertexBuffers;
    vertexBuffer_ = vertexBuffers_[slot];
    const std::size_t bytes = quads_.size() * sizeof(Quad);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (bytes > vertexBufferBytes_[slot]) {
        // Half as much again leaves room to grow: 2,000 quads reserve space for 3,000, and a later
        // 2,900 in this slot needs no new storage.
        vertexBufferBytes_[slot] = std::max<std::size_t>(bytes + bytes / 2, 1024 * sizeof(Quad));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes_[slot]), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads_.data());
    // Capped like the buffer itself; a larger request would never count as met, and the indices
    // would be rebuilt at every upload.
    ensureIndexBuffer(std::min(quads_.size(), kMaxQuadsPerDraw));
}

} // namespace engine
