/*
 * The out-of-line spherical blend that BlendKeys uses for rotations.
 */
#include "render/Sampling.h"

#include <cmath>

namespace render {

math::Quat SphericalBlend(const math::Quat& a, const math::Quat& b, float t) {
    const float d = math::Dot(a, b);
    float weightA = 1.0f - t;
    float weightB = t;
    // Near |d| = 1, sinTheta nears zero, so the linear weights set above are kept instead.
    if (1.0f - std::fabs(d) >= 0.0001f) {
        const float theta = std::acos(std::fabs(d));
        const float sinTheta = std::sin(theta);
        weightA = std::sin((1.0f - t) * theta) / sinTheta;
        weightB = std::sin(t * theta) / sinTheta;
    }
    if (d < 0.0f) weightB = -weightB;
    return a * weightA + b * weightB;
}

}  // namespace render
