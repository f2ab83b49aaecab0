#pragma once

#include "core/Ref.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {

class Mat4;

// One GLES2 shader program: sources compiled behind the engine's common prologue, fixed
// attribute slots bound before linking, the active attributes and user uniforms discovered
// after it, and a per-location cache of uniform values so unchanged values cost no GL call.
class GLProgram : public Ref
{
public:
    // Built-in uniform slots.
    enum
    {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Fixed attribute slots; 0 to 6 are bound by name before every link.
    enum
    {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_BLEND_WEIGHT,
        VERTEX_ATTRIB_BLEND_INDEX,
        VERTEX_ATTRIB_MAX,
    };

    // The built-in uniform names in slot order, and the attribute names in slot order.
    static const char* const kUniformNames[UNIFORM_MAX];
    static const char* const kAttributeNames[VERTEX_ATTRIB_MAX];

    // Keys of the built-in programs.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE;
    static const char* const SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* const SHADER_NAME_POSITION_U_COLOR;
    static const char* const SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    static const char* const SHADER_NAME_UI_GRAY_SCALE;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
    static const char* const SHADER_NAME_LABEL_NORMAL;
    static const char* const SHADER_NAME_LABEL_OUTLINE;
    static const char* const SHADER_3D_POSITION;
    static const char* const SHADER_3D_POSITION_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_TEXTURE;
    static const char* const SHADER_3D_POSITION_NORMAL;
    static const char* const SHADER_3D_POSITION_NORMAL_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_NORMAL_TEXTURE;
    static const char* const SHADER_3D_PARTICLE_COLOR;
    static const char* const SHADER_3D_PARTICLE_TEXTURE;
    static const char* const SHADER_3D_SKYBOX;
    static const char* const SHADER_3D_TERRAIN;
    static const char* const SHADER_CAMERA_CLEAR;

    struct Uniform
    {
        int location = -1;
        int size = 0;
        unsigned type = 0; // GL enum
        std::string name;
    };

    struct VertexAttrib
    {
        unsigned index = 0; // GL attribute location
        int size = 0;
        unsigned type = 0; // GL enum
        std::string name;
    };

    GLProgram();
    ~GLProgram() override;

    // Compiles both stages and attaches them. False, with the compiler's log written to the
    // engine log, when a stage does not compile; the program object then exists but is unusable.
    [[nodiscard]] bool initWithSources(const char* vertexSource, const char* fragmentSource,
                                       const std::string& compileTimeDefines = "");
    // Binds the fixed attribute slots, links and discovers attributes and uniforms. False, with
    // the linker's log written to the engine log, when linking fails.
    [[nodiscard]] bool link();
    void updateUniforms();
    void use();

    // Sets the built-in matrices, time, random values that the program uses.
    void setBuiltinUniforms(const Mat4& modelView);
    // The same with the Director's current model-view matrix.
    void setBuiltinUniforms();

    int getUniformLocation(const char* name) const;
    int getBuiltinUniformLocation(int slot) const;
    void bindAttribute(const char* name, unsigned index);
    const Uniform* findUniform(const std::string& name) const;
    const VertexAttrib* findAttribute(const std::string& name) const;
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return userUniforms_; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttributes() const { return vertexAttributes_; }

    // Value-cached setters: GL is called only when the value at the location changed.
    void setUniform1i(int location, int i1);
    void setUniform1f(int location, float f1);
    void setUniform2f(int location, float f1, float f2);
    void setUniform3f(int location, float f1, float f2, float f3);
    void setUniform4f(int location, float f1, float f2, float f3, float f4);
    void setUniform1fv(int location, const float* floats, unsigned count);
    void setUniform2fv(int location, const float* floats, unsigned count);
    void setUniform3fv(int location, const float* floats, unsigned count);
    void setUniform4fv(int location, const float* floats, unsigned count);
    void setUniformMatrix3fv(int location, const float* matrices, unsigned count);
    void setUniformMatrix4fv(int location, const float* matrices, unsigned count);

    // True when the value at the location changed (and is now cached); false for location −1.
    bool cacheUniformValue(int location, const void* data, unsigned length);

    unsigned getProgram() const { return program_; }
    virtual std::string getDescription() const;

private:
    // Compiles one stage; 0 (with the compiler's log written) on failure.
    [[nodiscard]] unsigned compileShader(unsigned type, const char* source, const std::string& defines);
    void readAttributes();
    void readUniforms();

    enum Flags : uint8_t
    {
        FLAG_TIME = 1u << 0,
        FLAG_NORMAL = 1u << 1,
        FLAG_MVP = 1u << 2,
        FLAG_MV = 1u << 3,
        FLAG_P = 1u << 4,
        FLAG_RANDOM = 1u << 5,
    };

    unsigned program_ = 0;
    bool linked_ = false;
    unsigned vertexShader_ = 0;
    unsigned fragmentShader_ = 0;
    int builtinUniforms_[UNIFORM_MAX] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint8_t flags_ = 0;
    std::unordered_map<std::string, Uniform> userUniforms_;
    std::unordered_map<std::string, VertexAttrib> vertexAttributes_;
    std::unordered_map<int, std::vector<uint8_t>> uniformValueCache_;
};

} // namespace e2d
