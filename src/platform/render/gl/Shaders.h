#pragma once

namespace herd::gl::shaders {

// Sources of the renderer's programs, without the version line. Kept to the
// GLES 3.0 subset: explicit attribute and output locations, no geometry stages.
extern const char* const kMeshVertex;
extern const char* const kMeshFragmentOpaque;       // to the colour and normal targets
extern const char* const kMeshFragmentTransparent;  // blended over the frame
extern const char* const kDepthOnlyFragment;        // the shadow map's pass
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
extern const char* const kOutlineFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kTextVertex;
extern const char* const kTextFragment;

}  // namespace herd::gl::shaders
