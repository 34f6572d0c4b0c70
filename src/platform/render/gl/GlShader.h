#pragma once

// Compiling and linking the backend's GLSL programs (3.3 core).

#include <cstdint>

namespace rk {

/// A linked GL program, deleted with the object.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// Compiles and links; false, with the driver's message and pName logged once, when either fails.
    bool Build(const char* pName, const char* pVertex, const char* pFragment);
    /// The program id (0 until built).
    uint32_t id() const { return mProgram; }
    /// A uniform's location (-1 when the program has none of that name).
    int Uniform(const char* pName) const;

private:
    uint32_t mProgram = 0;
};

} // namespace rk
