/*
 * Builds particle system nodes and applies their layout properties. createNode makes an empty
 * system, and the handlers then fill it in by property name, passing names they don't know to
 * NodeLoader. The paired float properties go through one table of setters, while colours, points,
 * texture and blending have branches of their own. The handlers cast the node without a check and
 * so rely on createNode having made it.
 */
#include "layout-reader/ParticleSystemQuadLoader.h"

#include "core/Log.h"
#include "renderer/Texture2D.h"
#include "scene/ParticleSystemQuad.h"

#include <new>

namespace layoutreader {

namespace {

// The (value, variance) pairs by name; false for a name that is none of them.
bool setFloatVar(e2d::ParticleSystemQuad* system, const std::string& name, float value, float variance)
{
    using System = e2d::ParticleSystem;
    // Ties one property name to the two setters it feeds. The members are declared on
    // ParticleSystem, and calling them through a ParticleSystemQuad pointer works because that
    // class derives from it.
    struct Pair
    {
        const char* name;
        void (System::*set)(float);
        void (System::*setVar)(float);
    };
    // Built once and shared by later calls. To support another pair, add a row; both setters must
    // return void and take a single float. The names are matched exactly, case included.
    static const Pair kPairs[] = {
        {"life", &System::setLife, &System::setLifeVar},
        {"startSize", &System::setStartSize, &System::setStartSizeVar},
        {"endSize", &System::setEndSize, &System::setEndSizeVar},
        {"startSpin", &System::setStartSpin, &System::setStartSpinVar},
        {"endSpin", &System::setEndSpin, &System::setEndSpinVar},
        {"angle", &System::setAngle, &System::setAngleVar},
        {"speed", &System::setSpeed, &System::setSpeedVar},
        {"tangentialAccel", &System::setTangentialAccel, &System::setTangentialAccelVar},
        {"radialAccel", &System::setRadialAccel, &System::setRadialAccelVar},
        {"startRadius", &System::setStartRadius, &System::setStartRadiusVar},
        {"endRadius", &System::setEndRadius, &System::setEndRadiusVar},
        {"rotatePerSecond", &System::setRotatePerSecond, &System::setRotatePerSecondVar},
    };
    for (const Pair& pair : kPairs)
    {
        // Compares the characters, not the pointers, since name is a std::string. For "life" with
        // value 2 and variance 0.5 the first row matches and the calls are setLife(2) and
        // setLifeVar(0.5).
        if (name == pair.name)
        {
            (system->*pair.set)(value);
            (system->*pair.setVar)(variance);
            return true;
        }
    }
    // Nothing has been set on this path, so the caller can still offer the property to the base
    // loader.
    return false;
}

} // namespace

ParticleSystemQuadLoader* ParticleSystemQuadLoader::loader()
{
    // A failed allocation gives null, which registerNodeLoader ignores, leaving the name without a
    // loader.
    auto* loader = new (std::nothrow) ParticleSystemQuadLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* ParticleSystemQuadLoader::createNode(e2d::Node*, LytReader*)
{
    // Parent and reader aren't needed: the system starts empty and its settings come later through
    // the property handlers.
    return e2d::ParticleSystemQuad::createEmpty();
}

void ParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent,
                                                              const std::string& name, int value, LytReader* reader)
{
    if (name == "emitterMode")
    {
        // Gravity (0) or radius (1).
        if (value < 0 || value > 1)
        {
            // The name is known, only its value is bad, so the property is dropped here and not
            // passed to the base. The system keeps the mode it had.
            e2d::log("LytReader: emitterMode %d is out of range; ignored", value);
            return;
        }
        // The range check above makes this cast valid: only 0 and 1 get here, so 1 selects the
        // radius mode.
        static_cast<e2d::ParticleSystemQuad*>(node)->setEmitterMode(static_cast<e2d::ParticleSystem::Mode>(value));
    }
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypePoint(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                     const e2d::Vec2& point, LytReader* reader)
{
    // posVar is a spread and gravity a vector, yet both are stored as points, so the name alone
    // decides which setter gets the value.
    if (name == "posVar")
        static_cast<e2d::ParticleSystemQuad*>(node)->setPosVar(point);
    else if (name == "gravity")
        static_cast<e2d::ParticleSystemQuad*>(node)->setGravity(point);
    else
        NodeLoader::onHandlePropTypePoint(node, parent, name, point, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                     float value, LytReader* reader)
{
    // Only the two floats without a variance are handled here; floats that have one arrive through
    // onHandlePropTypeFloatVar.
    if (name == "emissionRate")
        static_cast<e2d::ParticleSystemQuad*>(node)->setEmissionRate(value);
    else if (name == "duration")
        static_cast<e2d::ParticleSystemQuad*>(node)->setDuration(value);
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeInteger(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                       int value, LytReader* reader)
{
    // Shares the int type with emitterMode but comes as a plain integer property, so a branch for
    // it in the labeled handler would not see it.
    if (name == "totalParticles")
        static_cast<e2d::ParticleSystemQuad*>(node)->setTotalParticles(value);
    else
        NodeLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeFloatVar(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                        const e2d::Vec2& value, LytReader* reader)
{
    // Unpacks the pair, x as the value and y as the variance. The bool tells whether the table
    // knew the name; on false the base loader gets the untouched pair.
    if (setFloatVar(static_cast<e2d::ParticleSystemQuad*>(node), name, value.x, value.y))
        return;
    else
        NodeLoader::onHandlePropTypeFloatVar(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeColor4FVar(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                          const e2d::Color4F& color, const e2d::Color4F& variance,
                                                          LytReader* reader)
{
    // Cast once for both branches; the base call below still gets the plain node.
    auto* system = static_cast<e2d::ParticleSystemQuad*>(node);
    if (name == "startColor")
    {
        // Colour and variance are set as a pair, so a new start colour never runs with the
        // variance of an earlier one.
        system->setStartColor(color);
        system->setStartColorVar(variance);
    }
    else if (name == "endColor")
    {
        system->setEndColor(color);
        system->setEndColorVar(variance);
    }
    else
        NodeLoader::onHandlePropTypeColor4FVar(node, parent, name, color, variance, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                         const e2d::BlendFunc& blendFunc, LytReader* reader)
{
    // Touches the system's blending, as the texture handler does, so the order in which the two
    // properties are applied can matter.
    if (name == "blendFunc")
        static_cast<e2d::ParticleSystemQuad*>(node)->setBlendFunc(blendFunc);
    else
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, blendFunc, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeTexture(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                       e2d::Texture2D* texture, LytReader* reader)
{
    if (name == "texture")
    {
        // A null texture leaves the system's texture and blending as they were. The test sits
        // inside the name branch so that the property still counts as handled and doesn't reach
        // the base.
        if (texture)
        {
            auto* system = static_cast<e2d::ParticleSystemQuad*>(node);
            system->setTexture(texture);
            // Comes with each texture that is set, not only the first, so a blend setting meant to
            // last has to be applied after the texture.
            system->setBlendAdditive(true);
        }
    }
    else
        NodeLoader::onHandlePropTypeTexture(node, parent, name, texture, reader);
}

} // namespace layoutreader
