#include "core/ObjectFactory.h"

#include <new>

namespace e2d {

namespace {

// Constant-initialised, so registrations from any translation unit's static initialisers
// find it.
ObjectFactory* gObjectFactory = nullptr;

} // namespace

ObjectFactory::TypeEntry::TypeEntry(std::string name, Instance creator) : className(std::move(name)), creator(creator)
{
    if (ObjectFactory* factory = ObjectFactory::getInstance())
        factory->registerType(*this);
}

ObjectFactory::TypeEntry::~TypeEntry()
{
    className.clear();
    creator = nullptr;
    creatorFunc = nullptr;
}

ObjectFactory* ObjectFactory::getInstance()
{
    if (!gObjectFactory)
        gObjectFactory = new (std::nothrow) ObjectFactory();
    return gObjectFactory;
}

ObjectFactory::~ObjectFactory()
{
    typeMap_.clear();
}

void ObjectFactory::registerType(const TypeEntry& entry)
{
    // emplace leaves an existing entry alone: the first registration wins.
    typeMap_.emplace(entry.className, entry);
}

const ObjectFactory::TypeEntry* ObjectFactory::findType(const std::string& name) const
{
    auto it = typeMap_.find(name);
    return it == typeMap_.end() ? nullptr : &it->second;
}

} // namespace e2d
