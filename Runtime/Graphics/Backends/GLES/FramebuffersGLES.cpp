// Framebuffer draw buffers and blits of the call layer.

#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

// One buffer on desktop GL goes through glDrawBuffer, which ES lacks. That path reads
// attachments[0] whatever the count, so the array needs at least one entry even for count 0.
void GLCallLayerGLES::DrawBuffers(const int32_t count, const uint32_t* const attachments) const
{
    if (count > 1 || IsESLevel(GetLevel()) || gl.glDrawBuffer == nullptr)
        gl.glDrawBuffers(count, attachments);
    else
        gl.glDrawBuffer(attachments[0]);
}

void GLCallLayerGLES::BlitFramebuffer(const uint32_t source, const uint32_t readBufferIndex, const uint32_t destination,
                                      const uint32_t temporary, const RectInt& sourceRect,
                                      const RectInt& destinationRect, const uint32_t kind)
{
    const bool scaled = sourceRect.width != destinationRect.width || sourceRect.height != destinationRect.height;
    // Saved before the first bind below, so that the end of the method can put the caller's
    // bindings back.
    const uint32_t drawBinding = m_Framebuffers[0];
    const uint32_t readBinding = m_Framebuffers[1];
    // GL_SAMPLES describes the draw framebuffer, so the source is bound for drawing just to be
    // queried.
    BindFramebuffer(0, source);
    const bool multisampled = GetInteger(GL_SAMPLES) != 0;
    if (m_CapsGLES->isAMDGL45)
    {
        BindFramebuffer(1, readBinding);
        BindFramebuffer(0, drawBinding);
    }
    // GL takes only GL_NEAREST when the mask holds depth or stencil, so scaled blits suit colour
    // alone.
    const uint32_t filter = scaled ? (multisampled ? GL_SCALED_RESOLVE_NICEST_EXT : GL_LINEAR) : GL_NEAREST;
    const uint32_t mask = GetGLBlitMask(kind);

    // The read buffer is state of each framebuffer, so this reads the caller's value before the
    // source replaces it.
    const GLint readBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(1, source);
    if (readBufferIndex != 1)
        gl.glReadBuffer(GetGLReadBuffer(source == 0 ? 2 : readBufferIndex));

    const auto blit = [this, mask](const RectInt& from, const RectInt& to, const uint32_t blitFilter)
    {
        gl.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                             to.y + to.height, mask, blitFilter);
    };
    // Plain GL can't resolve and scale in one blit. The samples are first resolved at equal size
    // into temporary, which must cover sourceRect at the same coordinates, then scaled from there.
    if (scaled && multisampled && !m_CapsGLES->hasBlitScaled)
    {
        BindFramebuffer(0, temporary);
        blit(sourceRect, sourceRect, GL_NEAREST);
        BindFramebuffer(1, temporary);
        BindFramebuffer(0, destination);
        blit(sourceRect, destinationRect, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(0, destination);
        blit(sourceRect, destinationRect, filter);
    }

    // The framebuffer comes first, because glReadBuffer acts on the one bound for reading.
    BindFramebuffer(1, readBinding);
    if (readBufferIndex != 1)
        gl.glReadBuffer(static_cast<GLenum>(readBuffer));
    BindFramebuffer(0, drawBinding);
}

// Equal rectangles never count as scaled, so no temporary is needed. Without blit support nothing
// is copied and the caller isn't told.
void GLCallLayerGLES::BlitFramebufferSameSize(const uint32_t source, const uint32_t readBufferIndex,
                                              const uint32_t destination, const int32_t width, const int32_t height,
                                              const uint32_t kind)
{
    if (!m_CapsGLES->hasBlitFramebuffer)
        return;
    const RectInt rect(0, 0, width, height);
    BlitFramebuffer(source, readBufferIndex, destination, kNone, rect, rect, kind);
}
