#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace e2d {

class Ref;

// A registry from a class name to a function that makes a new instance. Classes register
// from static initialisers through a TypeEntry; the first registration of a name wins.
class ObjectFactory
{
public:
    using Instance = Ref* (*)();
    using InstanceFunc = std::function<Ref*()>;

    struct TypeEntry
    {
        TypeEntry() = default;
        // Registers a copy of itself with the factory.
        TypeEntry(std::string name, Instance creator);
        TypeEntry(const TypeEntry&) = default;
        TypeEntry& operator=(const TypeEntry&) = default;
        ~TypeEntry();

        std::string className;
        Instance creator = nullptr;
        InstanceFunc creatorFunc; // left empty by every registration
    };

    // The single factory, made on first use (from static initialisers too); kept for the
    // program's life. Null only when memory runs out.
    static ObjectFactory* getInstance();

    void registerType(const TypeEntry& entry);
    // The registered entry for name, or null.
    const TypeEntry* findType(const std::string& name) const;

protected:
    ObjectFactory() = default;
    virtual ~ObjectFactory();

private:
    std::unordered_map<std::string, TypeEntry> typeMap_;
};

} // namespace e2d
