#pragma once

#include "scene/AtlasNode.h"
#include "text/LabelProtocol.h"

#include <string>

namespace e2d {

class Texture2D;

// A light label on an atlas node: one quad per byte of its text, cut from a character map
// whose cells follow the first code; no layout. The frame statistics use it.
class LabelAtlas : public AtlasNode, public LabelProtocol
{
public:
    // An empty label; initWithString gives it its character map.
    static LabelAtlas* create();

    // Item sizes in points (pixels when the content scale factor is ignored). False, logged, for
    // a null texture or a cell size that is not positive.
    [[nodiscard]] bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                      int startCharMap);

    // NOTE: a text longer than the atlas can ever hold (16,384 quads) shows only what fits.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return string_; }

    void updateAtlasValues() override;
    void updateColor() override;
    std::string getDescription() const override;

protected:
    LabelAtlas() = default;

    // Quads that fit the atlas for the current text.
    int64_t quadsForText() const;

    std::string string_;
    int mapStartChar_ = 0;
};

} // namespace e2d
