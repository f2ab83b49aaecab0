// Particle lists: any property-list bytes make a particle system or fail its initialisation,
// and the system then updates and draws without a crash or a NaN reaching GL. A headless GL
// context carries the texture upload, the buffers and the draw.
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "platform/GLViewImpl.h"
#include "platform/HeadlessGLContext.h"
#include "platform/PropertyList.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"
#include "scene/ParticleSystemQuad.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class FuzzSystem : public e2d::ParticleSystemQuad
{
public:
    static FuzzSystem* make()
    {
        auto* system = new FuzzSystem();
        system->autorelease();
        return system;
    }
};

e2d::Director* setUp()
{
    static std::unique_ptr<e2d::HeadlessGLContext> context = e2d::HeadlessGLContext::create();
    if (!context)
    {
        std::fprintf(stderr, "fuzz_particle_plist: no headless GL context\n");
        std::abort();
    }
    e2d::Director* director = e2d::Director::getInstance();
    director->setOpenGLView(e2d::GLViewImpl::createWithContext(context.get()));
    director->setProjection(e2d::Director::Projection::_2D);
    return director;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static e2d::Director* director = setUp();
    e2d::ParticleSystem::setRandomSeed(1);

    e2d::Value value = e2d::readPropertyList(reinterpret_cast<const char*>(data), size, "fuzz");
    if (value.getType() != e2d::Value::Type::MAP)
        return 0;
    e2d::ValueMap& dictionary = value.asValueMap();
    // Texture names are files to open: the input must not choose which files the fuzzer reads.
    dictionary.erase("textureFileName");

    FuzzSystem* system = FuzzSystem::make();
    if (system->initWithDictionary(dictionary, ""))
    {
        e2d::Renderer* renderer = director->getRenderer();
        for (int frame = 0; frame < 4; ++frame)
        {
            system->update(0.25f);
            system->draw(renderer, e2d::Mat4::IDENTITY, 0);
            renderer->render();
        }
        renderer->clear();
    }
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    director->getTextureCache()->removeAllTextures();
    return 0;
}
