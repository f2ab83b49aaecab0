#pragma once

#include "common/layer/CBaseLayer.h"
#include "core/Director.h"
#include "core/Log.h"
#include "layout-reader/LayerLoader.h"
#include "layout-reader/LytMemberVariableAssigner.h"
#include "layout-reader/LytReader.h"
#include "layout-reader/LytSelectorResolver.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "layout-reader/NodeLoaderListener.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

// What a layout-backed class T binds by name: its members (each of a definite engine class,
// cast and checked) and its handlers. Each class defines its own table in its source file with
// the LYT_* helpers below, so a layout out of step with its class is caught at the line that
// names the member.
template <class T>
struct CLytBindings
{
    struct Member
    {
        const char* name;
        int line;
        // Stores the node cast to the member's class; false (member left null) when it is not one.
        std::function<bool(T&, e2d::Node*)> assign;
    };
    struct ControlHandler
    {
        const char* name;
        layoutreader::SEL_Control handler;
    };
    struct MenuHandler
    {
        const char* name;
        layoutreader::SEL_MenuHandler handler;
    };

    // The class's source file without extension, for the assertion ("Classes/scenes/title/CTitleLayer").
    const char* sourceFile = "";
    std::vector<Member> members;
    std::vector<ControlHandler> controlHandlers;
    std::vector<MenuHandler> menuHandlers;
};

// C is T or the base that declares the member (a window layer's panel).
template <class T, class C, class M>
typename CLytBindings<T>::Member lytMember(const char* name, M* C::*field, int line)
{
    return {name, line, [field](T& self, e2d::Node* node) {
                M* cast = dynamic_cast<M*>(node);
                static_cast<C&>(self).*field = cast;
                return cast != nullptr;
            }};
}

#define LYT_MEMBER(Class, field) lytMember<Class>(#field, &Class::field, __LINE__)
#define LYT_CONTROL_HANDLER(Class, function)                                                                           \
    CLytBindings<Class>::ControlHandler{#function, static_cast<layoutreader::SEL_Control>(&Class::function)}
#define LYT_MENU_HANDLER(Class, function)                                                                              \
    CLytBindings<Class>::MenuHandler{#function, static_cast<layoutreader::SEL_MenuHandler>(&Class::function)}

namespace lytdetail {

// A layout bound a known member to a node of the wrong class: layouts and classes are built
// together, so this is a programming error and stops the program (whatever the build type).
[[noreturn]] inline void memberClassMismatch(const char* sourceFile, int line, const char* member)
{
    std::fprintf(stderr, "Assertion failed: onAssignLytMemberVariable: %s:%d: %s\n", sourceFile, line, member);
    std::fflush(stderr);
    std::abort();
}

// The shared body of CLytLayer and CLytNode; LoaderBase is the engine loader the class's own
// loader derives from.
template <class T, class LoaderBase>
class CLytBase : public CBaseLayer,
                 public layoutreader::LytMemberVariableAssigner,
                 public layoutreader::NodeLoaderListener,
                 public layoutreader::LytSelectorResolver
{
public:
    // Builds the layout's root (which records the layout's name as its class) as a T.
    class CLytLoader : public LoaderBase
    {
    public:
        static CLytLoader* loader()
        {
            auto* made = new (std::nothrow) CLytLoader();
            if (made != nullptr)
            {
                made->autorelease();
            }
            return made;
        }

    protected:
        e2d::Node* createNode(e2d::Node*, layoutreader::LytReader*) override { return T::create(); }
    };

    // The loaded root as a T, or null (logged) when the layout cannot be read or its name belongs
    // to another class.
    static T* createFromLyt(const char* layoutName)
    {
        layoutreader::NodeLoaderLibrary* library = layoutreader::NodeLoaderLibrary::getInstance();
        // The library keeps the first loader of a name; every loader of one class is interchangeable.
        library->registerNodeLoader(layoutName, CLytLoader::loader());
        if (dynamic_cast<CLytLoader*>(library->getNodeLoader(layoutName)) == nullptr)
        {
            e2d::log("createFromLyt: layout \"%s\" belongs to another class", layoutName);
            return nullptr;
        }
        // No binders of its own: the reader asks the loaded T itself.
        auto* reader = new (std::nothrow) layoutreader::LytReader(library);
        if (reader == nullptr)
        {
            return nullptr;
        }
        e2d::Node* root = reader->readNodeGraphFromFile(layoutName);
        reader->release();
        T* typed = dynamic_cast<T*>(root);
        if (root != nullptr && typed == nullptr)
        {
            e2d::log("createFromLyt: the root of layout \"%s\" is not its class", layoutName);
        }
        // A member the layout lacks stays null, and the code that guards it shows nothing: said
        // here, so that a dropped member is a logged problem rather than a dead button.
        if (typed != nullptr)
        {
            const CLytBindings<T>& bindings = T::lytBindings();
            for (const std::string& name : typed->unboundLytMembers())
            {
                e2d::log("createFromLyt: layout \"%s\" has no node for member %s (%s)", layoutName, name.c_str(),
                         bindings.sourceFile);
            }
        }
        return typed;
    }

    // The members of T's table that the layout read into this object bound no node to.
    std::vector<std::string> unboundLytMembers() const
    {
        std::vector<std::string> names;
        const auto& members = T::lytBindings().members;
        for (std::size_t i = 0; i < members.size(); ++i)
        {
            if (i >= boundMembers_.size() || !boundMembers_[i])
            {
                names.emplace_back(members[i].name);
            }
        }
        return names;
    }

    // Non-throwing, members zero, init, autoreleased; null when init fails.
    static T* create()
    {
        T* made = new (std::nothrow) T();
        if (made != nullptr && made->init())
        {
            made->autorelease();
            return made;
        }
        delete made;
        return nullptr;
    }

    bool onAssignLytMemberVariable(e2d::Ref* target, const std::string& memberName, e2d::Node* node) override
    {
        if (target != static_cast<e2d::Ref*>(this))
        {
            return true;
        }
        // Scripted runs find a node by its member's name, whether or not the class binds it.
        if (node->getName().empty())
        {
            node->setName(memberName);
        }
        const CLytBindings<T>& bindings = T::lytBindings();
        for (std::size_t i = 0; i < bindings.members.size(); ++i)
        {
            const auto& member = bindings.members[i];
            if (memberName == member.name)
            {
                if (!member.assign(static_cast<T&>(*this), node))
                {
                    memberClassMismatch(bindings.sourceFile, member.line, member.name);
                }
                boundMembers_.resize(bindings.members.size(), false);
                boundMembers_[i] = true;
                break;
            }
        }
        return true;
    }

    void onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*) override {}

    layoutreader::SEL_Control onResolveLytControlSelector(e2d::Ref* target, const std::string& selectorName) override
    {
        if (target == static_cast<e2d::Ref*>(this))
        {
            for (const auto& entry : T::lytBindings().controlHandlers)
            {
                if (selectorName == entry.name)
                {
                    return entry.handler;
                }
            }
        }
        return nullptr;
    }

    layoutreader::SEL_MenuHandler onResolveLytMenuItemSelector(e2d::Ref* target,
                                                               const std::string& selectorName) override
    {
        if (target == static_cast<e2d::Ref*>(this))
        {
            for (const auto& entry : T::lytBindings().menuHandlers)
            {
                if (selectorName == entry.name)
                {
                    return entry.handler;
                }
            }
        }
        return nullptr;
    }

    // The window, cockpit, cell or scene the layer belongs to; not retained.
    virtual e2d::Node* getOwner() const { return owner_; }
    virtual void setOwner(e2d::Node* owner) { owner_ = owner; }

protected:
    CLytBase() = default;

private:
    e2d::Node* owner_ = nullptr;
    std::vector<bool> boundMembers_; // by index in T's table
};

} // namespace lytdetail

// A screen's layer (scene layers, window layers, the cockpit) loaded from the layout named after
// its class; T derives CLytLayer<T> and defines `static const CLytBindings<T>& lytBindings()`.
template <class T>
class CLytLayer : public lytdetail::CLytBase<T, layoutreader::LayerLoader>
{
protected:
    CLytLayer() = default;
};

// An element inside a screen (cell contents, buttons, balloons), loaded with the plain node
// loader so that layer-only layout properties do not apply.
template <class T>
class CLytNode : public lytdetail::CLytBase<T, layoutreader::NodeLoader>
{
protected:
    CLytNode() = default;
};

// A table with no members and no handlers, for classes that bind nothing.
template <class T>
const CLytBindings<T>& emptyLytBindings()
{
    static const CLytBindings<T> empty;
    return empty;
}
