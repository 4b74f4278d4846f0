/*
 * Turns a texture node's pixels into a GL texture: it picks a size GL can take, copies or scales
 * the rows to it, clears borders as the options ask, then uploads and sets filtering and wrapping.
 * The new texture is left bound, and the caller keeps the returned name for Delete.
 */
#include "modules/animator/GlTextureUploader.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

#include "modules/animator/TextureUpload.h"

namespace kv::animator {

unsigned GlTextureUploader::Upload(const CTextureNode& node, bool sixteenBit, bool& twoD) {
    // Zero means no texture was made, and twoD is then left as it was.
    if (node.Width() <= 0 || node.Height() <= 0 || node.Pixels().empty()) return 0;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize <= 0) maxSize = 256;
    const int width = UploadSide(node.Width(), maxSize);
    const int height = UploadSide(node.Height(), maxSize);
    const int bpp = node.BytesPerPixel() == 3 || node.BytesPerPixel() == 4 ? node.BytesPerPixel() : 1;
    const UploadFormat format = FormatFor(bpp, sixteenBit);
    const int rowSize = CPicture::RowSizeFor(width, bpp);
    std::vector<std::uint8_t> rows(std::size_t(rowSize) * std::size_t(height));
    // Both alignments matter: gluScaleImage reads by the unpack setting and writes by the pack
    // one.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (width == node.Width() && height == node.Height()) {
        // Copies rows.size() bytes, so the node must hold at least that many.
        std::copy(node.Pixels().begin(), node.Pixels().begin() + std::ptrdiff_t(rows.size()), rows.begin());
    } else {
        gluScaleImage(format.source, node.Width(), node.Height(), GL_UNSIGNED_BYTE, node.Pixels().data(), width, height,
                      GL_UNSIGNED_BYTE, rows.data());
    }
    const TextureOptions& o = node.Options();
    // Runs after scaling, so that scaling cannot blend the cleared border with its neighbours.
    ClearBorders(rows, width, height, bpp, rowSize, o.tileS != 0, o.tileT != 0);

    // A node that already has a name is uploaded again under it.
    GLuint name = node.GlName();
    if (name == 0) glGenTextures(1, &name);
    if (name == 0) return 0;
    // Uploaded pictures are never one row high (the size rule gives 4 or more).
    twoD = height != 1;
    const GLenum target = twoD ? GL_TEXTURE_2D : GL_TEXTURE_1D;
    glBindTexture(target, name);
    if (o.filter != 0) {
        gluBuild2DMipmaps(target, GLint(format.internal), width, height, format.source, GL_UNSIGNED_BYTE, rows.data());
    } else {
        glTexImage2D(target, 0, GLint(format.internal), width, height, 0, format.source, GL_UNSIGNED_BYTE, rows.data());
    }
    // GL's default filter expects mipmaps, and without them a lone level 0 would be incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(MinFilterFor(o.filter, true)));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(WrapFor(o.clampS)));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(WrapFor(o.clampT)));
    return name;
}

void GlTextureUploader::Delete(unsigned name) {
    GLuint n = name;
    glDeleteTextures(1, &n);
}

}  // namespace kv::animator
