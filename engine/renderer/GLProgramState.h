#pragma once

#include "core/Ref.h"
#include "renderer/GLProgram.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {

class Mat4;
class Node;

// The value one user uniform should have when a program state is applied.
class UniformSetting
{
public:
    enum class Kind
    {
        VALUE = 0,
        POINTER = 1,
        CALLBACK = 2,
    };
    using Callback = std::function<void(GLProgram*, const GLProgram::Uniform*)>;

    UniformSetting() = default;
    UniformSetting(const GLProgram::Uniform* uniform, GLProgram* program) : uniform_(uniform), program_(program) {}

    void setInt(int value);
    void setFloat(float value);
    void setVec2(float x, float y);
    void setVec3(float x, float y, float z);
    void setVec4(float x, float y, float z, float w);
    void setMat4(const float* matrix);
    void setTexture(unsigned textureName, int textureUnit);
    // The floats stay owned by the caller and must outlive the state's use of them.
    void setFloatPointer(const float* values, int count);
    void setCallback(Callback callback);

    void apply();

    const GLProgram::Uniform* getUniform() const { return uniform_; }
    void setUniform(const GLProgram::Uniform* uniform) { uniform_ = uniform; }
    Kind getKind() const { return kind_; }

private:
    const GLProgram::Uniform* uniform_ = nullptr; // points into the program's records
    GLProgram* program_ = nullptr;                // kept alive by the owning state
    Kind kind_ = Kind::VALUE;
    int intValue_ = 0;
    float floats_[16] = {};
    unsigned textureName_ = 0;
    int textureUnit_ = 0;
    const float* pointer_ = nullptr;
    int pointerCount_ = 0;
    Callback callback_;
};

// The value one custom vertex attribute should have; only enabled ones take part in drawing.
class AttributeSetting
{
public:
    using Callback = std::function<void(const GLProgram::VertexAttrib*)>;

    AttributeSetting() = default;
    explicit AttributeSetting(const GLProgram::VertexAttrib* attribute) : attribute_(attribute) {}

    void setPointer(int size, unsigned type, bool normalized, int stride, const void* pointer);
    void setCallback(Callback callback);
    void apply();

    const GLProgram::VertexAttrib* getAttribute() const { return attribute_; }
    void setAttribute(const GLProgram::VertexAttrib* attribute) { attribute_ = attribute; }
    bool isEnabled() const { return enabled_; }

private:
    const GLProgram::VertexAttrib* attribute_ = nullptr;
    bool useCallback_ = false;
    bool enabled_ = false;
    int size_ = 0;
    unsigned type_ = 0;
    bool normalized_ = false;
    int stride_ = 0;
    const void* pointer_ = nullptr;
    Callback callback_;
};

// One program with the values of its user uniforms and custom attributes. Shared: the cache
// keeps exactly one state per program. Retains the program.
class GLProgramState : public Ref
{
public:
    // Asked, in order, to resolve an automatic uniform binding when a node is bound.
    class AutoBindingResolver
    {
    public:
        AutoBindingResolver();
        virtual ~AutoBindingResolver();
        virtual bool resolveBinding(GLProgramState* state, Node* node, const std::string& uniformName,
                                    const std::string& bindingName) = 0;
    };

    // Null when the program cache has no program under the key.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    ~GLProgramState() override;

    bool init(GLProgram* program);

    void apply(const Mat4& modelView);
    void applyProgram(const Mat4& modelView);
    void applyAttributeValues(bool enable);
    void applyUniformValues();
    void refreshLocations();

    size_t getUniformValueCount() const { return uniformValues_.size(); }
    uint32_t getEnabledAttributeMask() const { return enabledAttributeMask_; }
    UniformSetting* findUniformValue(const std::string& name);
    // Nothing when the program has no such user uniform.
    void setUniformFloat(const std::string& name, float value);

    void setNodeBinding(Node* node);
    Node* getBoundNode() const { return nodeBinding_; }
    GLProgram* getGLProgram() const { return program_; }

private:
    friend class GLProgramStateCache;
    GLProgramState() = default;

    bool locationsOutdated_ = true;
    std::unordered_map<std::string, int> uniformLocationsByName_;
    std::unordered_map<int, UniformSetting> uniformValues_;
    std::unordered_map<std::string, AttributeSetting> attributeValues_;
    std::unordered_map<std::string, std::string> automaticBindings_;
    uint32_t enabledAttributeMask_ = 0;
    GLProgram* program_ = nullptr; // retained
    Node* nodeBinding_ = nullptr;  // not retained
    std::unordered_map<std::string, int> textureUnits_;
};

// One program state per program; holds a reference to each.
class GLProgramStateCache
{
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    ~GLProgramStateCache();

    GLProgramState* getStateForProgram(GLProgram* program);

private:
    GLProgramStateCache() = default;

    std::unordered_map<GLProgram*, GLProgramState*> states_; // values retained
};

} // namespace e2d
