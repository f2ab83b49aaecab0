/*
 * Builds a GL program from shader sources, records its attributes and uniforms, and uploads values
 * to it while skipping those that have not changed. The order of calls is initWithSources,
 * optionally bindAttribute, then link, then updateUniforms, which finds the built-in uniforms and
 * derives flags_ from them. setBuiltinUniforms consults those flags to compute only what the
 * shaders use. Uploads pass through cacheUniformValue, which holds the last bytes sent per
 * location. GL applies uniforms to the program in use, so use() must come before the setters.
 */
#include "renderer/GLProgram.h"

#include "core/Director.h"
#include "core/Log.h"
#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {
namespace {

// Placed before the uniform header because its declarations need a precision: GLSL ES has no
// default float precision in fragment shaders, so a mat4 declared first would not compile there.
constexpr const char* kVertexPrecision = "precision highp float;\n precision highp int;\n";
constexpr const char* kFragmentPrecision = "precision mediump float;\n precision mediump int;\n";
// Both shader stages get these declarations, so a source must not repeat them. Unused ones cost no
// upload: the linker leaves them inactive, their location is -1 and updateUniforms leaves their
// flag off. E2D_AmbientColor is not among them, so a shader that wants it declares it itself.
constexpr const char* kUniformHeader = "uniform mat4 E2D_PMatrix;\n"
                                       "uniform mat4 E2D_MVMatrix;\n"
                                       "uniform mat4 E2D_MVPMatrix;\n"
                                       "uniform mat3 E2D_NormalMatrix;\n"
                                       "uniform vec4 E2D_Time;\n"
                                       "uniform vec4 E2D_SinTime;\n"
                                       "uniform vec4 E2D_CosTime;\n"
                                       "uniform vec4 E2D_Random01;\n"
                                       "uniform sampler2D E2D_Texture0;\n"
                                       "uniform sampler2D E2D_Texture1;\n"
                                       "uniform sampler2D E2D_Texture2;\n"
                                       "uniform sampler2D E2D_Texture3;\n"
                                       "//E2D INCLUDES END\n\n";
// Caps the program log read after a failed link, terminator included; shader logs are read in
// full.
constexpr size_t kInfoLogLimit = 1024;
// Names starting with this are kept out of userUniforms_ and are reached by slot instead.
constexpr const char* kReservedPrefix = "E2D_";

// "A;B" becomes "#define A\n#define B\n"; empty stays empty.
std::string convertDefines(const std::string& defines)
{
    // Without this return an empty list would produce a bare #define line, which does not compile.
    if (defines.empty())
        return std::string();
    std::string result = "#define ";
    for (char c : defines)
    {
        // Text between semicolons is copied as it stands, so "SIZE 4;B" gives "#define SIZE 4" and
        // "#define B". Entries must not be empty, since a semicolon opens a new #define line
        // whatever follows it.
        if (c == ';')
            result += "\n#define ";
        else
            result += c;
    }
    result += "\n";
    return result;
}

std::string shaderInfoLog(GLuint shader)
{
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    // The reported length counts the terminating NUL, so the buffer has room for it and is cut
    // back to the text afterwards.
    std::string text(static_cast<size_t>(length), '\0');
    gl::GetShaderInfoLog(shader, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string programInfoLog(GLuint program, size_t limit)
{
    GLint length = 0;
    gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    // A log of 5000 bytes is read as at most 1023 characters plus the terminator, because GL
    // truncates to the size it is given.
    const size_t size = std::min(static_cast<size_t>(length), limit);
    std::string text(size, '\0');
    gl::GetProgramInfoLog(program, static_cast<GLsizei>(size), nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Calls visit(name, size, type) for each active attribute or uniform of a linked program.
template <typename GetActive, typename Visit>
void forEachActive(GLuint program, GLenum countQuery, GLenum maxLengthQuery, GetActive getActive, Visit visit)
{
    GLint count = 0;
    gl::GetProgramiv(program, countQuery, &count);
    if (count <= 0)
        return;
    GLint maxLength = 0;
    gl::GetProgramiv(program, maxLengthQuery, &maxLength);
    // The reported maximum includes the NUL: 11 for a_position gives a buffer of 12. Raising it to
    // at least 1 keeps the buffer usable when the query yields 0.
    std::vector<GLchar> name(static_cast<size_t>(std::max(maxLength, 1)) + 1);
    for (GLint i = 0; i < count; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        getActive(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size, &type,
                  name.data());
        // length excludes the NUL. It starts at 0, so a query that fails hands over an empty name
        // and not the previous buffer contents.
        visit(std::string(name.data(), static_cast<size_t>(std::max(length, 0))), size, type);
    }
}

} // namespace

// Indexed by uniform slot, so the order must match the UNIFORM_ constants: updateUniforms stores
// the location of entry i in builtinUniforms_[i].
const char* const GLProgram::kUniformNames[UNIFORM_MAX] = {
    "E2D_AmbientColor", "E2D_PMatrix",  "E2D_MVMatrix", "E2D_MVPMatrix", "E2D_NormalMatrix",
    "E2D_Time",         "E2D_SinTime",  "E2D_CosTime",  "E2D_Random01",  "E2D_Texture0",
    "E2D_Texture1",     "E2D_Texture2", "E2D_Texture3",
};

// The index doubles as the location that link() binds: a_color is entry 1 and gets location 1.
// Reordering the names would feed vertex data to the wrong inputs.
const char* const GLProgram::kAttributeNames[VERTEX_ATTRIB_MAX] = {
    "a_position",  "a_color",  "a_texCoord",    "a_texCoord1",  "a_texCoord2",
    "a_texCoord3", "a_normal", "a_blendWeight", "a_blendIndex",
};

// An identifier and its string do not always correspond: SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST
// holds "ShaderPositionTextureColorAlphaTest". Use the constant instead of spelling out the text.
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE = "ShaderPositionColorTexAsPointsize";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_UI_GRAY_SCALE = "ShaderUIGrayScale";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
const char* const GLProgram::SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
const char* const GLProgram::SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
const char* const GLProgram::SHADER_3D_SKYBOX = "Shader3DSkybox";
const char* const GLProgram::SHADER_3D_TERRAIN = "Shader3DTerrain";
const char* const GLProgram::SHADER_CAMERA_CLEAR = "ShaderCameraClear";

GLProgram::GLProgram() = default;

// Needs the GL context that owns these objects to be current. The shader ids are still set only
// when link() has not consumed them, for instance after a failed compile.
GLProgram::~GLProgram()
{
    if (vertexShader_)
        gl::DeleteShader(vertexShader_);
    if (fragmentShader_)
        gl::DeleteShader(fragmentShader_);
    vertexShader_ = fragmentShader_ = 0;
    // use() binds through GLStateCache, so deletion goes through it as well.
    if (program_)
        GLStateCache::deleteProgram(program_);
}

// False when a given source fails to compile; a null source is skipped. On failure the program and
// a shader that did compile stay in the members for the destructor to free.
bool GLProgram::initWithSources(const char* vertexSource, const char* fragmentSource,
                                const std::string& compileTimeDefines)
{
    program_ = gl::CreateProgram();
    const std::string defines = convertDefines(compileTimeDefines);
    vertexShader_ = fragmentShader_ = 0;
    if (vertexSource)
    {
        vertexShader_ = compileShader(GL_VERTEX_SHADER, vertexSource, defines);
        if (!vertexShader_)
            return false;
    }
    if (fragmentSource)
    {
        fragmentShader_ = compileShader(GL_FRAGMENT_SHADER, fragmentSource, defines);
        if (!fragmentShader_)
            return false;
    }
    if (vertexShader_)
        gl::AttachShader(program_, vertexShader_);
    if (fragmentShader_)
        gl::AttachShader(program_, fragmentShader_);
    // The uniforms of a new program start at zero, so bytes remembered from earlier would wrongly
    // suppress uploads.
    uniformValueCache_.clear();
    return true;
}

unsigned GLProgram::compileShader(unsigned type, const char* source, const std::string& defines)
{
    const GLuint shader = gl::CreateShader(type);
    // GL joins the strings in this order. Precision precedes the declarations, and the defines
    // precede the source that tests them. The source cannot carry a #version line, which GLSL
    // requires to come first.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
        kUniformHeader,
        defines.c_str(),
        source,
    };
    // Null lengths tell GL that the strings are NUL-terminated.
    gl::ShaderSource(shader, 4, sources, nullptr);
    gl::CompileShader(shader);
    // Starting from GL_FALSE makes a status query that fails count as a failed compile.
    GLint status = GL_FALSE;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return shader;
    // A failed compile is reported with the driver's own message, never silently.
    log("GLProgram: %s shader failed to compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
        shaderInfoLog(shader).c_str());
    gl::DeleteShader(shader);
    return 0;
}

// Links, then fills the attribute and uniform tables; a failed link leaves those tables as they
// were. Built-in locations are not looked up here, so updateUniforms must follow.
bool GLProgram::link()
{
    if (!program_)
    {
        log("GLProgram: link without a program object");
        return false;
    }
    // Locations are fixed at link time, so binding must precede LinkProgram. Names that the shader
    // lacks are ignored. The last binding of a name wins, so these override an earlier
    // bindAttribute for the same name.
    for (int slot = VERTEX_ATTRIB_POSITION; slot <= VERTEX_ATTRIB_NORMAL; ++slot)
        gl::BindAttribLocation(program_, static_cast<GLuint>(slot), kAttributeNames[slot]);
    gl::LinkProgram(program_);
    GLint status = GL_FALSE;
    gl::GetProgramiv(program_, GL_LINK_STATUS, &status);
    const bool linked = status == GL_TRUE;
    linked_ = linked;
    if (!linked)
        log("GLProgram: program %u failed to link: %s", program_, programInfoLog(program_, kInfoLogLimit).c_str());
    else
    {
        readAttributes();
        readUniforms();
    }
    // The ids are no longer needed, whether or not the link succeeded. GL only marks attached
    // shaders here and frees them when the program is deleted.
    if (vertexShader_)
        gl::DeleteShader(vertexShader_);
    if (fragmentShader_)
        gl::DeleteShader(fragmentShader_);
    vertexShader_ = fragmentShader_ = 0;
    return linked;
}

void GLProgram::readAttributes()
{
    vertexAttributes_.clear();
    forEachActive(program_, GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, gl::GetActiveAttrib,
                  [&](std::string name, GLint size, GLenum type) {
                      VertexAttrib attribute;
                      attribute.name = std::move(name);
                      attribute.size = size;
                      attribute.type = type;
                      // The enumeration index is not the attribute location, so the location is
                      // asked for by name.
                      attribute.index = static_cast<unsigned>(gl::GetAttribLocation(program_, attribute.name.c_str()));
                      vertexAttributes_[attribute.name] = attribute;
                  });
}

void GLProgram::readUniforms()
{
    userUniforms_.clear();
    forEachActive(program_, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, gl::GetActiveUniform,
                  [&](std::string name, GLint size, GLenum type) {
                      // Built-ins belong to updateUniforms and setBuiltinUniforms; findUniform
                      // returns null for them.
                      if (name.compare(0, std::strlen(kReservedPrefix), kReservedPrefix) == 0)
                          return;
                      Uniform uniform;
                      uniform.name = std::move(name);
                      // Arrays are reported as "name[0]" and kept under their base name.
                      if (uniform.name.size() > 3)
                      {
                          // u_lights[0] is stored as u_lights. The shortest array name, a[0], has
                          // four characters, which is why shorter names skip this search.
                          const size_t bracket = uniform.name.rfind('[');
                          if (bracket != std::string::npos)
                              uniform.name.erase(bracket);
                      }
                      uniform.size = size;
                      uniform.type = type;
                      uniform.location = gl::GetUniformLocation(program_, uniform.name.c_str());
                      // Drain whatever the lookup may have raised so it is not blamed on a later call.
                      while (gl::GetError() != GL_NO_ERROR)
                      {
                      }
                      userUniforms_[uniform.name] = uniform;
                  });
}

void GLProgram::updateUniforms()
{
    // An unlinked program has no locations; asking GL would only raise errors.
    if (!linked_)
        return;
    for (int slot = 0; slot < UNIFORM_MAX; ++slot)
        builtinUniforms_[slot] = gl::GetUniformLocation(program_, kUniformNames[slot]);
    // Rebuilt from zero, so that a repeated call can drop a flag as well as add one.
    flags_ = 0;
    if (builtinUniforms_[UNIFORM_P_MATRIX] != -1)
        flags_ |= FLAG_P;
    if (builtinUniforms_[UNIFORM_MV_MATRIX] != -1)
        flags_ |= FLAG_MV;
    if (builtinUniforms_[UNIFORM_MVP_MATRIX] != -1)
        flags_ |= FLAG_MVP;
    if (builtinUniforms_[UNIFORM_NORMAL_MATRIX] != -1)
        flags_ |= FLAG_NORMAL;
    // One flag covers three uniforms. setBuiltinUniforms then writes all three, and
    // cacheUniformValue drops those whose location is -1.
    if (builtinUniforms_[UNIFORM_TIME] != -1 || builtinUniforms_[UNIFORM_SIN_TIME] != -1 ||
        builtinUniforms_[UNIFORM_COS_TIME] != -1)
        flags_ |= FLAG_TIME;
    if (builtinUniforms_[UNIFORM_RANDOM01] != -1)
        flags_ |= FLAG_RANDOM;

    // Without this the sampler units below would go to whichever program was in use. The program
    // stays bound on return.
    use();
    // Makes E2D_Texture0 to E2D_Texture3 read texture units 0 to 3. The four sampler slots must
    // stay consecutive for the sum to hold.
    for (int unit = 0; unit < 4; ++unit)
        setUniform1i(builtinUniforms_[UNIFORM_SAMPLER0 + unit], unit);
}

void GLProgram::use()
{
    GLStateCache::useProgram(program_);
}

void GLProgram::setBuiltinUniforms()
{
    setBuiltinUniforms(Director::getInstance()->getMatrix(Director::MatrixStackType::MODELVIEW));
}

void GLProgram::setBuiltinUniforms(const Mat4& modelView)
{
    if (flags_ & (FLAG_P | FLAG_MVP))
    {
        const Mat4& projection = Director::getInstance()->getMatrix(Director::MatrixStackType::PROJECTION);
        if (flags_ & FLAG_P)
            setUniformMatrix4fv(builtinUniforms_[UNIFORM_P_MATRIX], projection.m, 1);
        if (flags_ & FLAG_MVP)
        {
            // Vertices are column vectors, so modelView applies first and projection second;
            // swapping the factors gives a different matrix.
            const Mat4 mvp = projection * modelView;
            setUniformMatrix4fv(builtinUniforms_[UNIFORM_MVP_MATRIX], mvp.m, 1);
        }
    }
    if (flags_ & FLAG_MV)
        setUniformMatrix4fv(builtinUniforms_[UNIFORM_MV_MATRIX], modelView.m, 1);
    if (flags_ & FLAG_NORMAL)
    {
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: a scale
        // of 2 along x leaves 0.5 in m[0]. Translation is zeroed first because it must not affect
        // directions.
        Mat4 normal = modelView;
        normal.m[12] = normal.m[13] = normal.m[14] = 0.0f;
        normal = normal.getInversed();
        normal.transpose();
        // Takes the 3x3 part out of the column-major 4x4, skipping elements 3, 7, 11 and those
        // from 12 on.
        const float upperLeft[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                                    normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
        setUniformMatrix3fv(builtinUniforms_[UNIFORM_NORMAL_MATRIX], upperLeft, 1);
    }
    if (flags_ & FLAG_TIME)
    {
        const Director* director = Director::getInstance();
        // Time follows the frame count and not a clock: 120 frames at an interval of 0.05 give t =
        // 6, and E2D_Time becomes (0.6, 6, 12, 24).
        const float t = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
        setUniform4f(builtinUniforms_[UNIFORM_TIME], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniform4f(builtinUniforms_[UNIFORM_SIN_TIME], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
        setUniform4f(builtinUniforms_[UNIFORM_COS_TIME], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
    }
    if (flags_ & FLAG_RANDOM)
    {
        // For a 31-bit rand() the quotient stays below 1 as a double, but the cast to float can
        // round the topmost values up to 1.0.
        auto random01 = [] { return static_cast<float>(std::rand() / 2147483648.0); };
        // Separate statements fix the order of the draws; within an argument list it would be
        // unspecified.
        const float r0 = random01();
        const float r1 = random01();
        const float r2 = random01();
        const float r3 = random01();
        setUniform4f(builtinUniforms_[UNIFORM_RANDOM01], r0, r1, r2, r3);
    }
}

int GLProgram::getUniformLocation(const char* name) const
{
    // Asks the driver each time and yields -1 for an inactive name. For repeated use keep the
    // result, or take the location from findUniform.
    return gl::GetUniformLocation(program_, name);
}

int GLProgram::getBuiltinUniformLocation(int slot) const
{
    // An out-of-range slot gives -1, which the setters ignore.
    return slot >= 0 && slot < UNIFORM_MAX ? builtinUniforms_[slot] : -1;
}

void GLProgram::bindAttribute(const char* name, unsigned index)
{
    // Has no effect on a program already linked until link() runs again.
    gl::BindAttribLocation(program_, index, name);
}

const GLProgram::Uniform* GLProgram::findUniform(const std::string& name) const
{
    // Arrays are found by base name. The returned pointer refers into userUniforms_, which the
    // next successful link() clears.
    auto it = userUniforms_.find(name);
    return it == userUniforms_.end() ? nullptr : &it->second;
}

const GLProgram::VertexAttrib* GLProgram::findAttribute(const std::string& name) const
{
    auto it = vertexAttributes_.find(name);
    return it == vertexAttributes_.end() ? nullptr : &it->second;
}

// Tells a setter whether to upload, and remembers the bytes if so. A true result must be followed
// by the GL call, or the cache would hold a value that GL never received. Direct gl::Uniform calls
// bypass it and leave it out of date.
bool GLProgram::cacheUniformValue(int location, const void* data, unsigned length)
{
    if (location < 0)
        return false;
    auto it = uniformValueCache_.find(location);
    if (it == uniformValueCache_.end())
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        uniformValueCache_.emplace(location, std::vector<uint8_t>(bytes, bytes + length));
        return true;
    }
    std::vector<uint8_t>& stored = it->second;
    // Only the first length bytes are compared, and a shorter write keeps the stored tail, as GL
    // does for arrays: after four floats, the same first two send nothing. The comparison is
    // bitwise, so 0.0 and -0.0 count as different.
    if (stored.size() >= length && std::memcmp(stored.data(), data, length) == 0)
        return false;
    if (stored.size() < length)
        stored.resize(length);
    std::memcpy(stored.data(), data, length);
    return true;
}

void GLProgram::setUniform1i(int location, int i1)
{
    if (cacheUniformValue(location, &i1, sizeof(i1)))
        gl::Uniform1i(location, i1);
}

void GLProgram::setUniform1f(int location, float f1)
{
    if (cacheUniformValue(location, &f1, sizeof(f1)))
        gl::Uniform1f(location, f1);
}

void GLProgram::setUniform2f(int location, float f1, float f2)
{
    // Packed into an array so that both components are compared and cached as one value.
    const float values[] = {f1, f2};
    if (cacheUniformValue(location, values, sizeof(values)))
        gl::Uniform2f(location, f1, f2);
}

void GLProgram::setUniform3f(int location, float f1, float f2, float f3)
{
    const float values[] = {f1, f2, f3};
    if (cacheUniformValue(location, values, sizeof(values)))
        gl::Uniform3f(location, f1, f2, f3);
}

void GLProgram::setUniform4f(int location, float f1, float f2, float f3, float f4)
{
    const float values[] = {f1, f2, f3, f4};
    if (cacheUniformValue(location, values, sizeof(values)))
        gl::Uniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniform1fv(int location, const float* floats, unsigned count)
{
    if (cacheUniformValue(location, floats, sizeof(float) * count))
        gl::Uniform1fv(location, static_cast<GLsizei>(count), floats);
}

void GLProgram::setUniform2fv(int location, const float* floats, unsigned count)
{
    if (cacheUniformValue(location, floats, sizeof(float) * 2 * count))
        gl::Uniform2fv(location, static_cast<GLsizei>(count), floats);
}

void GLProgram::setUniform3fv(int location, const float* floats, unsigned count)
{
    // count is in vectors, not floats: 2 means 6 floats, or 24 bytes. The buffer must hold that
    // many, as the cache reads them all.
    if (cacheUniformValue(location, floats, sizeof(float) * 3 * count))
        gl::Uniform3fv(location, static_cast<GLsizei>(count), floats);
}

void GLProgram::setUniform4fv(int location, const float* floats, unsigned count)
{
    if (cacheUniformValue(location, floats, sizeof(float) * 4 * count))
        gl::Uniform4fv(location, static_cast<GLsizei>(count), floats);
}

void GLProgram::setUniformMatrix3fv(int location, const float* matrices, unsigned count)
{
    // GL_FALSE because the data is already column-major; GLES2 accepts no other value for
    // transpose.
    if (cacheUniformValue(location, matrices, sizeof(float) * 9 * count))
        gl::UniformMatrix3fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

void GLProgram::setUniformMatrix4fv(int location, const float* matrices, unsigned count)
{
    // One matrix is 64 bytes, so an unchanged projection costs a comparison and no GL call.
    if (cacheUniformValue(location, matrices, sizeof(float) * 16 * count))
        gl::UniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

std::string GLProgram::getDescription() const
{
    char text[128];
    // At most 112 characters with a 64-bit address, so the buffer suffices. Shader ids print as 0
    // once link() has released them.
    std::snprintf(text, sizeof(text), "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  reinterpret_cast<size_t>(this), static_cast<int>(program_), static_cast<int>(vertexShader_),
                  static_cast<int>(fragmentShader_));
    return text;
}

} // namespace e2d
