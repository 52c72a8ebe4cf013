#pragma once
// Everything of the math library at once: vectors, matrices, quaternions, planes and picking.
#include "platform/math/Geometry.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
