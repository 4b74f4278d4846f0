/*
 * Maps scene points to window coordinates and back in double arithmetic, from a record of matrices
 * and viewport that the caller passes in. Both directions share the column-major helpers: one
 * sends the point through the model-view and then the projection matrix, the other multiplies the
 * two, inverts the product and runs the window point through that. No state is kept between calls,
 * and a zero divisor gives an empty result.
 */
#include "modules/animator/clips/Projection.h"

#include <cmath>

namespace kv::animator {
namespace {

// out = a * b, column-major 4x4.
void Multiply(const double* a, const double* b, double* out) {
    // Entries are stored while a and b are still being read, so out must be a separate array.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
}

void Transform(const double* m, const double in[4], double out[4]) {
    for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool Invert(const double* m, double* inv) {
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The input is turned into rows with the identity beside it; the row steps that make
            // the left half the identity leave the inverse in the right half.
            a[r][c] = m[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        if (a[pivot][c] == 0.0) return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inv[c * 4 + r] = a[r][c + 4];
    return true;
}

}  // namespace

std::optional<CVector3> Project(const ProjectionRecord& r, CVector3 p) {
    const double in[4] = {p.x, p.y, p.z, 1.0};
    double eye[4], clip[4];
    Transform(r.modelview, in, eye);
    Transform(r.projection, eye, clip);
    if (clip[3] == 0.0) return std::nullopt;
    const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
    // With x = 0 and a viewport 800 wide from 0, the window x is 800 * 1 / 2 = 400.
    return CVector3{r.viewport[0] + r.viewport[2] * (x + 1.0) / 2.0, r.viewport[1] + r.viewport[3] * (y + 1.0) / 2.0,
                    (z + 1.0) / 2.0};
}

std::optional<CVector3> UnProject(const ProjectionRecord& r, CVector3 w) {
    double pm[16], inv[16];
    Multiply(r.projection, r.modelview, pm);
    if (!Invert(pm, inv) || r.viewport[2] == 0 || r.viewport[3] == 0) return std::nullopt;
    // Undoes the viewport step of Project: 400 in a viewport 800 wide gives 2 * 400 / 800 - 1 = 0.
    const double in[4] = {2.0 * (w.x - r.viewport[0]) / r.viewport[2] - 1.0,
                          2.0 * (w.y - r.viewport[1]) / r.viewport[3] - 1.0, 2.0 * w.z - 1.0, 1.0};
    double out[4];
    Transform(inv, in, out);
    if (out[3] == 0.0) return std::nullopt;
    return CVector3{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

}  // namespace kv::animator
