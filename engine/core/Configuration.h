#pragma once

#include "core/Ref.h"
#include "core/Value.h"

#include <string>

namespace e2d
{

// What the current GL context reports, read in one place (renderer/GPUInfo.cpp). Texts are the
// context's own and may be null.
struct GPUInfo
{
    const char* vendor = nullptr;
    const char* renderer = nullptr;
    const char* version = nullptr;
    const char* extensions = nullptr;
    int maxTextureSize = 0;
    int maxTextureUnits = 0;
    int maxSamplesAllowed = 0;
};

// The engine's settings dictionary and the GL context's capabilities. One lazily created
// instance; the Director gathers the GPU information once it has a GL view.
class Configuration : public Ref
{
public:
    static Configuration* getInstance();
    static void destroyInstance();

    ~Configuration() override;

    bool init();

    // Reads the current GL context. Needs a current context.
    void gatherGPUInfo();
    // Records information already read from a context. The extension text is kept, not copied.
    void gatherGPUInfo(const GPUInfo& info);

    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return maxTextureSize_; }
    int getMaxTextureUnits() const { return maxTextureUnits_; }
    int getMaxSamplesAllowed() const { return maxSamplesAllowed_; }
    bool supportsPVRTC() const { return supportsPVRTC_; }
    // Always false on this platform, whatever the context lists.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return false; }
    bool supportsATITC() const { return supportsATITC_; }
    bool supportsNPOT() const { return supportsNPOT_; }
    bool supportsBGRA8888() const { return supportsBGRA8888_; }
    bool supportsDiscardFramebuffer() const { return supportsDiscardFramebuffer_; }
    bool supportsVertexArrayObject() const { return supportsShareableVAO_; }
    int getMaxSupportDirLightInShader() const { return maxDirLightInShader_; }
    int getMaxSupportPointLightInShader() const { return maxPointLightInShader_; }
    int getMaxSupportSpotLightInShader() const { return maxSpotLightInShader_; }

    // The stored value for key, or defaultValue when there is none. By value, so a temporary
    // default never dangles.
    Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;

    // The dictionary dumped as text, one entry per line.
    std::string getInfo() const;

private:
    Configuration() = default;

    int maxTextureSize_ = 0;
    bool supportsPVRTC_ = false;
    bool supportsETC1_ = false;
    bool supportsS3TC_ = false;
    bool supportsATITC_ = false;
    bool supportsNPOT_ = false;
    bool supportsBGRA8888_ = false;
    bool supportsDiscardFramebuffer_ = false;
    bool supportsShareableVAO_ = false;
    int maxSamplesAllowed_ = 0;
    int maxTextureUnits_ = 0;
    const char* glExtensions_ = nullptr; // the context's text; not copied
    int maxDirLightInShader_ = 1;
    int maxPointLightInShader_ = 1;
    int maxSpotLightInShader_ = 1;
    ValueMap valueDict_;
};

} // namespace e2d
