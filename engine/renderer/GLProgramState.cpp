/*
 * Holds the uniform and attribute values to be used with a GL program and sends them to GL when a
 * state is applied. Setters only record values; apply() makes the program current, then sets
 * attribute pointers, then uploads uniforms. Settings point into the program's own records, so a
 * state retains its program. A second cache maps each program to one shared state, which means a
 * value set by one user of that state is seen by the others.
 */
#include "renderer/GLProgramState.h"

#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"

#include <algorithm>

#include <cstring>

namespace e2d {
namespace {

// Resolvers of automatic uniform bindings; nothing in the engine adds one.
std::vector<GLProgramState::AutoBindingResolver*>& autoBindingResolvers()
{
    // A local static is built on first use, so a resolver that is itself a static object can
    // register whatever the initialization order, and the list outlives it.
    static std::vector<GLProgramState::AutoBindingResolver*> resolvers;
    return resolvers;
}

GLProgramStateCache* gStateCache = nullptr;

} // namespace

// UniformSetting

void UniformSetting::setInt(int value)
{
    // The setter does not check the uniform's type. apply() picks the field by that type, so
    // setFloat(2) on a GL_INT uniform still sends intValue_.
    intValue_ = value;
    kind_ = Kind::VALUE;
}

void UniformSetting::setFloat(float value)
{
    floats_[0] = value;
    kind_ = Kind::VALUE;
}

void UniformSetting::setVec2(float x, float y)
{
    // The float setters share floats_ and write only their own components; setVec2 on a vec4
    // uniform leaves the last two as they were.
    floats_[0] = x;
    floats_[1] = y;
    kind_ = Kind::VALUE;
}

void UniformSetting::setVec3(float x, float y, float z)
{
    floats_[0] = x;
    floats_[1] = y;
    floats_[2] = z;
    kind_ = Kind::VALUE;
}

void UniformSetting::setVec4(float x, float y, float z, float w)
{
    floats_[0] = x;
    floats_[1] = y;
    floats_[2] = z;
    floats_[3] = w;
    kind_ = Kind::VALUE;
}

void UniformSetting::setMat4(const float* matrix)
{
    // Copies 16 floats, so the caller's matrix is not needed after the call.
    std::memcpy(floats_, matrix, sizeof(floats_));
    kind_ = Kind::VALUE;
}

void UniformSetting::setTexture(unsigned textureName, int textureUnit)
{
    // Only the GL name is stored, with no reference taken; the texture is bound when the setting
    // is applied.
    textureName_ = textureName;
    textureUnit_ = textureUnit;
    kind_ = Kind::VALUE;
}

void UniformSetting::setFloatPointer(const float* values, int count)
{
    pointer_ = values;
    pointerCount_ = count;
    kind_ = Kind::POINTER;
}

void UniformSetting::setCallback(Callback callback)
{
    callback_ = std::move(callback);
    kind_ = Kind::CALLBACK;
}

void UniformSetting::apply()
{
    // The record is null when the program has no uniform of that name, and the setting is then
    // skipped.
    if (!uniform_ || !program_)
        return;
    const int location = uniform_->location;
    switch (kind_)
    {
    case Kind::CALLBACK:
        if (callback_)
            callback_(program_, uniform_);
        return;
    case Kind::POINTER:
    {
        // A negative count becomes 0; without the clamp, -1 would turn into 4294967295 in the
        // conversion.
        const unsigned count = static_cast<unsigned>(std::max(pointerCount_, 0));
        switch (uniform_->type)
        {
        case GL_FLOAT:
            program_->setUniform1fv(location, pointer_, count);
            break;
        case GL_FLOAT_VEC2:
            program_->setUniform2fv(location, pointer_, count);
            break;
        case GL_FLOAT_VEC3:
            program_->setUniform3fv(location, pointer_, count);
            break;
        case GL_FLOAT_VEC4:
            program_->setUniform4fv(location, pointer_, count);
            break;
        // Pointer values cover only float scalars and vectors; matrices and samplers are ignored
        // here.
        default:
            break;
        }
        return;
    }
    case Kind::VALUE:
        // A uniform that was never set is still sent, with the zeros its setting starts with.
        switch (uniform_->type)
        {
        case GL_INT:
            program_->setUniform1i(location, intValue_);
            break;
        case GL_FLOAT:
            program_->setUniform1f(location, floats_[0]);
            break;
        case GL_FLOAT_VEC2:
            program_->setUniform2f(location, floats_[0], floats_[1]);
            break;
        case GL_FLOAT_VEC3:
            program_->setUniform3f(location, floats_[0], floats_[1], floats_[2]);
            break;
        case GL_FLOAT_VEC4:
            program_->setUniform4f(location, floats_[0], floats_[1], floats_[2], floats_[3]);
            break;
        case GL_FLOAT_MAT4:
            program_->setUniformMatrix4fv(location, floats_, 1);
            break;
        case GL_SAMPLER_2D:
            // A sampler uniform holds the unit number, not the texture name, so the unit is
            // uploaded and the texture is bound to that same unit.
            program_->setUniform1i(location, textureUnit_);
            GLStateCache::bindTextureOnUnit(textureUnit_, textureName_);
            break;
        case GL_SAMPLER_CUBE:
            program_->setUniform1i(location, textureUnit_);
            GLStateCache::bindTextureTargetOnUnit(textureUnit_, textureName_, GL_TEXTURE_CUBE_MAP);
            break;
        default:
            break;
        }
        return;
    }
}

// AttributeSetting

void AttributeSetting::setPointer(int size, unsigned type, bool normalized, int stride, const void* pointer)
{
    size_ = size;
    type_ = type;
    normalized_ = normalized;
    stride_ = stride;
    // The data is not copied. As GL defines it, this is an offset when an array buffer is bound at
    // apply time, otherwise a client memory address that must still be valid at the draw.
    pointer_ = pointer;
    useCallback_ = false;
    enabled_ = true;
}

void AttributeSetting::setCallback(Callback callback)
{
    callback_ = std::move(callback);
    useCallback_ = true;
    enabled_ = true;
}

void AttributeSetting::apply()
{
    if (!enabled_ || !attribute_)
        return;
    if (useCallback_)
    {
        if (callback_)
            callback_(attribute_);
        return;
    }
    gl::VertexAttribPointer(attribute_->index, size_, type_, normalized_ ? GL_TRUE : GL_FALSE, stride_, pointer_);
}

// GLProgramState

GLProgramState::AutoBindingResolver::AutoBindingResolver()
{
    autoBindingResolvers().push_back(this);
}

GLProgramState::AutoBindingResolver::~AutoBindingResolver()
{
    auto& resolvers = autoBindingResolvers();
    // remove() shifts the other resolvers forward in their order and erase() cuts the tail, so the
    // order in which they are asked is kept.
    resolvers.erase(std::remove(resolvers.begin(), resolvers.end(), this), resolvers.end());
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    if (!program)
        return nullptr;
    return getOrCreateWithGLProgram(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    return GLProgramStateCache::getInstance()->getStateForProgram(program);
}

GLProgramState::~GLProgramState()
{
    safeRelease(program_);
}

bool GLProgramState::init(GLProgram* program)
{
    // Retaining first matters when the same program is passed again: releasing first could destroy
    // it while it is still needed.
    safeRetain(program);
    safeRelease(program_);
    program_ = program;
    attributeValues_.clear();
    uniformValues_.clear();
    uniformLocationsByName_.clear();
    if (!program_)
        return true;
    // The settings keep the addresses of the map's elements, which an unordered_map does not move
    // when it rehashes.
    for (const auto& entry : program_->getVertexAttributes())
        attributeValues_[entry.first] = AttributeSetting(&entry.second);
    for (const auto& entry : program_->getUniforms())
    {
        // Values are keyed by location; the name map beside it leads from a uniform's name to that
        // key.
        uniformValues_[entry.second.location] = UniformSetting(&entry.second, program_);
        uniformLocationsByName_[entry.first] = entry.second.location;
    }
    return true;
}

void GLProgramState::refreshLocations()
{
    // The work is done once while the flag is set, so the apply and lookup methods can call this
    // freely. Without a program the flag stays set.
    if (!locationsOutdated_ || !program_)
        return;
    for (const auto& entry : uniformLocationsByName_)
    {
        auto it = uniformValues_.find(entry.second);
        if (it == uniformValues_.end())
            it = uniformValues_.emplace(entry.second, UniformSetting(nullptr, program_)).first;
        // Looks the record up again by name; a name the program lacks yields null, which turns the
        // setting's apply() into a no-op.
        it->second.setUniform(program_->findUniform(entry.first));
    }
    enabledAttributeMask_ = 0;
    for (auto& entry : attributeValues_)
    {
        const GLProgram::VertexAttrib* attribute = program_->findAttribute(entry.first);
        entry.second.setAttribute(attribute);
        // Bit n stands for attribute location n, so enabled attributes at locations 0 and 2 give 1
        // | 4 = 5. Locations from 32 up do not fit the mask, and shifting by them would be
        // undefined.
        if (attribute && entry.second.isEnabled() && attribute->index < 32)
            enabledAttributeMask_ |= 1u << attribute->index;
    }
    locationsOutdated_ = false;
}

void GLProgramState::apply(const Mat4& modelView)
{
    // The program has to come first, since GL uniform uploads go to the program currently in use.
    applyProgram(modelView);
    applyAttributeValues(true);
    applyUniformValues();
}

void GLProgramState::applyProgram(const Mat4& modelView)
{
    refreshLocations();
    if (!program_)
        return;
    program_->use();
    program_->setBuiltinUniforms(modelView);
}

void GLProgramState::applyAttributeValues(bool enable)
{
    refreshLocations();
    if (enabledAttributeMask_ == 0)
        return;
    // With enable false the pointers are still set below, but the arrays are left for the caller
    // to enable.
    if (enable)
        GLStateCache::enableVertexAttribs(enabledAttributeMask_);
    for (auto& entry : attributeValues_)
        entry.second.apply();
}

void GLProgramState::applyUniformValues()
{
    refreshLocations();
    for (auto& entry : uniformValues_)
        entry.second.apply();
}

UniformSetting* GLProgramState::findUniformValue(const std::string& name)
{
    refreshLocations();
    auto location = uniformLocationsByName_.find(name);
    if (location == uniformLocationsByName_.end())
        return nullptr;
    // The returned pointer stays valid when other uniforms are added, but not after init(), which
    // clears the map.
    auto it = uniformValues_.find(location->second);
    return it == uniformValues_.end() ? nullptr : &it->second;
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    if (UniformSetting* setting = findUniformValue(name))
        setting->setFloat(value);
}

void GLProgramState::setNodeBinding(Node* node)
{
    nodeBinding_ = node;
    for (const auto& binding : automaticBindings_)
    {
        for (AutoBindingResolver* resolver : autoBindingResolvers())
        {
            // The first resolver to return true settles this binding; the break leaves only the
            // inner loop, so the next binding is offered to the resolvers afresh.
            if (resolver->resolveBinding(this, node, binding.first, binding.second))
                break;
        }
    }
}

// GLProgramStateCache

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!gStateCache)
        gStateCache = new GLProgramStateCache();
    return gStateCache;
}

void GLProgramStateCache::destroyInstance()
{
    delete gStateCache;
    gStateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    // Releasing a state may destroy it, and its destructor then drops the program reference it
    // held.
    for (auto& entry : states_)
        entry.second->release();
}

GLProgramState* GLProgramStateCache::getStateForProgram(GLProgram* program)
{
    // The raw pointer works as a key because the state retains the program, so its address cannot
    // be reused by a new program while the entry exists.
    auto it = states_.find(program);
    if (it != states_.end())
        return it->second;
    auto* state = new GLProgramState();
    // The result can be ignored because init() returns true on both of its paths, even for a null
    // program.
    state->init(program);
    states_[program] = state; // the cache's reference is the only one
    return state;
}

} // namespace e2d
