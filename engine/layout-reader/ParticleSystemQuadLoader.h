/*
 * Declares how a particle system node is built from a layout: createNode supplies the node, and
 * the onHandlePropType overrides take its stored properties. The value type picks the override and
 * the name argument tells which setting is meant, so another setting of a type already listed
 * needs no new method here. The override keyword makes the compiler check that the signatures
 * still match NodeLoader.
 */
#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Makes an empty particle system and takes its emitter settings and texture.
class ParticleSystemQuadLoader : public NodeLoader
{
public:
    static ParticleSystemQuadLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent, const std::string& name, int value,
                                        LytReader* reader) override;
    void onHandlePropTypePoint(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Vec2& point,
                               LytReader* reader) override;
    void onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                               LytReader* reader) override;
    void onHandlePropTypeInteger(e2d::Node* node, e2d::Node* parent, const std::string& name, int value,
                                 LytReader* reader) override;
    void onHandlePropTypeFloatVar(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Vec2& value,
                                  LytReader* reader) override;
    // The colour and its variance come as two separate arguments, while onHandlePropTypeFloatVar
    // gets its two floats packed in a single Vec2.
    void onHandlePropTypeColor4FVar(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                    const e2d::Color4F& color, const e2d::Color4F& variance,
                                    LytReader* reader) override;
    void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                   const e2d::BlendFunc& blendFunc, LytReader* reader) override;
    void onHandlePropTypeTexture(e2d::Node* node, e2d::Node* parent, const std::string& name, e2d::Texture2D* texture,
                                 LytReader* reader) override;
};

} // namespace layoutreader
