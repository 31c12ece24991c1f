#pragma once

namespace herd {

class Transform;

// World position to the origin, then local rotation to identity; scale untouched.
void ResetTransform(Transform& trans);

}  // namespace herd
