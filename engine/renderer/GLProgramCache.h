#pragma once

#include "core/Ref.h"

#include <string>
#include <unordered_map>

namespace e2d {

class GLProgram;
struct BuiltinProgramSource;

// The built-in programs by key, all built when the cache is first asked for. Holds one
// reference to each program.
class GLProgramCache : public Ref
{
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    ~GLProgramCache() override;

    // The program under the key, or null.
    GLProgram* getGLProgram(const std::string& key) const;

private:
    GLProgramCache() = default;
    void loadDefaultGLPrograms();
    void loadProgram(const BuiltinProgramSource& source, const std::string& defines);

    std::unordered_map<std::string, GLProgram*> programs_; // retained
};

} // namespace e2d
