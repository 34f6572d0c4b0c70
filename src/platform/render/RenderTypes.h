#pragma once

namespace rk {

/// Registers the render components and their fields, and the mesh, material and post-processing
/// profile loaders, for content.
void RegisterRenderTypes();

} // namespace rk
