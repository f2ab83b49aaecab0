#include "common/window/CWindowBase.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

void CWindowBase::onEnter()
{
    e2d::Node::onEnter();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    // On standard output beside the scripted runner's "arbor: entered" lines, not in the log: it
    // reports no problem and no state of the game.
    std::printf("arbor: opened %s\n", status == 0 && name ? name.get() : typeid(*this).name());
    std::fflush(stdout);
}
