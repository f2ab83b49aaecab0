/*
 * Turns two lists of GL entry points into a table of function pointers and a set of typed
 * wrappers, so a signature is written once and both stay in step. The X argument of a list is a
 * macro applied to its entries: one expansion declares the pointer fields, another defines the
 * wrappers. A call runs from the wrapper through detail::callChecked to the pointer then in the
 * table, and in debug builds on to checkError. The table is shared by the whole process, so a
 * replaced entry affects all callers. Extension wrappers may be called only after
 * loadGLExtensionFunctions has filled their entries.
 */
#pragma once

// Every GL call of the engine goes through one table of function pointers. Core GLES2 entries
// point into libGLESv2 from the start; the OES/EXT entries that library does not export are
// filled from eglGetProcAddress once a context exists. Tests replace entries to count calls.
// Code calls the wrappers in e2d::gl (gl::BindTexture(...)); in debug builds each wrapper
// checks glGetError afterwards and logs the failing call by name.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <type_traits>

// X(return type, name without the "gl" prefix, parameter list, argument list)
#define E2D_GL_CORE_FUNCTIONS(X)                                                                                       \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                                \
    X(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                          \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))            \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                              \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                               \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                            \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                           \
    X(void, BlendEquation, (GLenum mode), (mode))                                                                      \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                           \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage)) \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                        \
      (target, offset, size, data))                                                                                    \
    X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                                       \
    X(void, Clear, (GLbitfield mask), (mask))                                                                          \
    X(void, ClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))          \
    X(void, ClearDepthf, (GLfloat d), (d))                                                                             \
    X(void, ClearStencil, (GLint s), (s))                                                                              \
    X(void, ColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha))   \
    X(void, CompileShader, (GLuint shader), (shader))                                                                  \
    X(void, CompressedTexImage2D,                                                                                      \
      (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,                 \
       GLsizei imageSize, const void* data),                                                                           \
      (target, level, internalformat, width, height, border, imageSize, data))                                         \
    X(GLuint, CreateProgram, (void), ())                                                                               \
    X(GLuint, CreateShader, (GLenum type), (type))                                                                     \
    X(void, CullFace, (GLenum mode), (mode))                                                                           \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                           \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                            \
    X(void, DeleteProgram, (GLuint program), (program))                                                                \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                         \
    X(void, DeleteShader, (GLuint shader), (shader))                                                                   \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                        \
    X(void, DepthFunc, (GLenum func), (func))                                                                          \
    X(void, DepthMask, (GLboolean flag), (flag))                                                                       \
    X(void, DetachShader, (GLuint program, GLuint shader), (program, shader))                                          \
    X(void, Disable, (GLenum cap), (cap))                                                                              \
    X(void, DisableVertexAttribArray, (GLuint index), (index))                                                         \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                               \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                              \
      (mode, count, type, indices))                                                                                    \
    X(void, Enable, (GLenum cap), (cap))                                                                               \
    X(void, EnableVertexAttribArray, (GLuint index), (index))                                                          \
    X(void, Finish, (void), ())                                                                                        \
    X(void, Flush, (void), ())                                                                                         \
    X(void, FramebufferRenderbuffer,                                                                                   \
      (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),                              \
      (target, attachment, renderbuffertarget, renderbuffer))                                                          \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),   \
      (target, attachment, textarget, texture, level))                                                                 \
    X(void, FrontFace, (GLenum mode), (mode))                                                                          \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers), (n, buffers))                                                   \
    X(void, GenerateMipmap, (GLenum target), (target))                                                                 \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers), (n, framebuffers))                                    \
    X(void, GenRenderbuffers, (GLsizei n, GLuint * renderbuffers), (n, renderbuffers))                                 \
    X(void, GenTextures, (GLsizei n, GLuint * textures), (n, textures))                                                \
    X(void, GetActiveAttrib,                                                                                           \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size, GLenum * type, GLchar * name),   \
      (program, index, bufSize, length, size, type, name))                                                             \
    X(void, GetActiveUniform,                                                                                          \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size, GLenum * type, GLchar * name),   \
      (program, index, bufSize, length, size, type, name))                                                             \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                                 \
    X(void, GetBooleanv, (GLenum pname, GLboolean * data), (pname, data))                                              \
    X(void, GetFloatv, (GLenum pname, GLfloat * data), (pname, data))                                                  \
    X(void, GetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint * params),     \
      (target, attachment, pname, params))                                                                             \
    X(void, GetIntegerv, (GLenum pname, GLint * data), (pname, data))                                                  \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                  \
      (program, bufSize, length, infoLog))                                                                             \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params), (program, pname, params))                    \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                    \
      (shader, bufSize, length, infoLog))                                                                              \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params), (shader, pname, params))                       \
    X(void, GetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * source),                      \
      (shader, bufSize, length, source))                                                                               \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                                \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                                \
    X(void, GetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint * params), (target, pname, params))        \
    X(GLboolean, IsEnabled, (GLenum cap), (cap))                                                                       \
    X(void, LineWidth, (GLfloat width), (width))                                                                       \
    X(void, LinkProgram, (GLuint program), (program))                                                                  \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                                  \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),   \
      (x, y, width, height, format, type, pixels))                                                                     \
    X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),                \
      (target, internalformat, width, height))                                                                         \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                         \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),            \
      (shader, count, string, length))                                                                                 \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                                     \
    X(void, StencilMask, (GLuint mask), (mask))                                                                        \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                                \
    X(void, TexImage2D,                                                                                                \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format,   \
       GLenum type, const void* pixels),                                                                               \
      (target, level, internalformat, width, height, border, format, type, pixels))                                    \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                         \
    X(void, TexSubImage2D,                                                                                             \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,         \
       GLenum type, const void* pixels),                                                                               \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                          \
    X(void, Uniform1f, (GLint location, GLfloat v0), (location, v0))                                                   \
    X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))               \
    X(void, Uniform1i, (GLint location, GLint v0), (location, v0))                                                     \
    X(void, Uniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))                 \
    X(void, Uniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))                                   \
    X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))               \
    X(void, Uniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))                   \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))               \
    X(void, Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3))   \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))               \
    X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),              \
      (location, count, transpose, value))                                                                             \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),              \
      (location, count, transpose, value))                                                                             \
    X(void, UseProgram, (GLuint program), (program))                                                                   \
    X(void, VertexAttribPointer,                                                                                       \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),              \
      (index, size, type, normalized, stride, pointer))                                                                \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// Entries libGLESv2 does not export; null until loadGLExtensionFunctions has run.
#define E2D_GL_EXTENSION_FUNCTIONS(X)                                                                                  \
    X(void, BindVertexArrayOES, (GLuint array), (array))                                                               \
    X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                                     \
    X(void, GenVertexArraysOES, (GLsizei n, GLuint * arrays), (n, arrays))                                             \
    X(void*, MapBufferOES, (GLenum target, GLenum access), (target, access))                                           \
    X(GLboolean, UnmapBufferOES, (GLenum target), (target))                                                            \
    X(void, DiscardFramebufferEXT, (GLenum target, GLsizei numAttachments, const GLenum* attachments),                 \
      (target, numAttachments, attachments))                                                                           \
    X(void, RenderbufferStorageMultisample,                                                                            \
      (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height),                          \
      (target, samples, internalformat, width, height))                                                                \
    X(void, BlitFramebuffer,                                                                                           \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,         \
       GLbitfield mask, GLenum filter),                                                                                \
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))

// GetError joins the table here but stays out of both lists, because the lists also generate the
// checked wrappers. A checked GetError would run the error check after reading the error, and that
// check consumes the pending errors itself. Its wrapper is therefore written by hand further down.
// An entry added to the core or extension list gets a field and a wrapper; one added on this line
// gets only a field.
#define E2D_GL_ALL_FUNCTIONS(X) E2D_GL_CORE_FUNCTIONS(X) E2D_GL_EXTENSION_FUNCTIONS(X) X(GLenum, GetError, (void), ())

namespace e2d {

// Holds typed pointers and nothing else, so the struct can be copied: a test can save the whole
// table, put in its own functions and assign the saved copy back. A replacement must match the
// return type and parameter list of its field, or the assignment does not compile. There is no
// lock around the fields, which is why a replacement made while another thread issues GL calls
// would be a data race.
struct GLFunctions
{
// For BindTexture this gives void(GL_APIENTRY* BindTexture)(GLenum target, GLuint texture) =
// nullptr. The parameter names have no effect in a pointer type, and the argument list is not used
// in this expansion. The null default is what makes an unloaded entry detectable; a pointer left
// uninitialised could hold any value.
#define E2D_GL_DECLARE_ENTRY(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    // Fields follow list order: core, extension, then GetError. Inserting an entry moves the ones
    // behind it, so sources that use the table must be rebuilt together. The helper macro is
    // removed right after use to keep it out of files that include this header, while the list
    // macros stay defined and can be expanded again over the same fields.
    E2D_GL_ALL_FUNCTIONS(E2D_GL_DECLARE_ENTRY)
#undef E2D_GL_DECLARE_ENTRY
};

// The process-wide table. Core entries are set at start-up; replace entries only on the GL thread.
GLFunctions& glFunctions();

// Fills the extension entries from eglGetProcAddress. Needs a current context; idempotent.
// False when an entry could not be found (the matching feature is then unusable).
[[nodiscard]] bool loadGLExtensionFunctions();

// True when the vertex-array-object entries are loaded.
bool glVertexArrayObjectsLoaded();

namespace gl {

// Logs every pending GL error as caused by `call`.
void checkError(const char* call);

namespace detail {
// Runs one GL call and hands back whatever it returned, with the error check placed in between in
// debug builds. The return type is taken from f itself, so one template serves void calls as well
// as those returning ids, locations or pointers. Without E2D_DEBUG the name is not read, hence the
// attribute. E2D_DEBUG must be set the same way for all sources of a program: this template lives
// in a header, and two different bodies for it would break the one-definition rule.
template <typename F> inline auto callChecked([[maybe_unused]] const char* call, F&& f) -> decltype(f())
{
#ifdef E2D_DEBUG
    // A void result cannot be stored in a variable, so the two cases need different code. The
    // choice must be made with if constexpr: with a plain if, both branches would be compiled for
    // each F, and auto result = f() is ill-formed when f returns void, as it does for BindTexture.
    if constexpr (std::is_void_v<decltype(f())>)
    {
        // The check has to come after the call, since GL records an error as a flag instead of
        // reporting it through the return value. Flags stay set until they are read, so an error
        // left behind by GL code that bypassed these wrappers is logged under the name of the next
        // wrapped call.
        f();
        checkError(call);
    }
    else
    {
        // The result is kept in a local because the check must run before returning. For
        // CreateShader with a bad type, the id 0 is held here, the GL_INVALID_ENUM is logged under
        // glCreateShader, and the 0 then goes back to the caller unchanged.
        auto result = f();
        // checkError returns nothing and is not given the result, so a failure found here does not
        // reach the caller as a value. Callers still have to test returned ids and status queries
        // themselves, in debug builds too.
        checkError(call);
        return result;
    }
#else
    // Returning f() is also valid when its type is void, so no branch is needed here. No error is
    // read in this build, which saves a driver query per call but leaves GL errors pending until
    // something calls GetError. Code that depends on a call having succeeded must therefore use a
    // status query such as GL_COMPILE_STATUS and not count on a log line.
    return f();
#endif
}
} // namespace detail

// For BindTexture this defines inline void BindTexture(GLenum target, GLuint texture), which
// passes the name "glBindTexture" and a lambda calling glFunctions().BindTexture(target, texture).
// The table is read at the time of the call, so a replaced entry takes effect with the next one.
// Capturing by reference is enough because callChecked runs the lambda before the wrapper returns.
// The explicit -> ret keeps the lambda's type equal to that of the entry.
#define E2D_GL_DEFINE_WRAPPER(ret, name, params, args)                                                                 \
    inline ret name params                                                                                             \
    {                                                                                                                  \
        return detail::callChecked("gl" #name, [&]() -> ret { return glFunctions().name args; });                      \
    }
// The wrappers drop the gl prefix and live in the gl namespace, so Enable or Clear do not collide
// with the global glEnable and glClear declared by GLES2/gl2.h. The wrappers do not test their
// pointer for null, so an extension one must not be called before its entry is loaded. For the
// vertex array entries, ask glVertexArrayObjectsLoaded first; for the others, go by the result of
// loadGLExtensionFunctions.
E2D_GL_CORE_FUNCTIONS(E2D_GL_DEFINE_WRAPPER)
E2D_GL_EXTENSION_FUNCTIONS(E2D_GL_DEFINE_WRAPPER)
#undef E2D_GL_DEFINE_WRAPPER

inline GLenum GetError()
{
    // Goes straight to the table without callChecked, so reading an error does not trigger another
    // check. glGetError returns and clears one flag per call and several may be set, so a caller
    // that wants none left loops until GL_NO_ERROR comes back. In debug builds checkError has
    // already taken the errors of wrapped calls by the time this runs.
    return glFunctions().GetError();
}

// Enables or disables a capability.
inline void setCapability(GLenum capability, bool enabled)
{
    // Enable and Disable are the wrappers generated above, so this function must stay below the
    // expansions. It keeps no record of the current state: setCapability(GL_BLEND, false) issues
    // glDisable(GL_BLEND) even when blending is already off.
    if (enabled)
        Enable(capability);
    else
        Disable(capability);
}

} // namespace gl
} // namespace e2d
