#pragma once

#include "core/GeometryText.h"
#include "core/Value.h"
#include "platform/PropertyList.h"
#include "renderer/Image.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace arbor::test
{

// The built resource bundle (the build's "resources" folder, named by the test environment) and
// the source tree (found from this header's own path), for tests that check the content.
inline std::filesystem::path bundleRoot()
{
    const char* root = std::getenv("ARBOR_RESOURCE_ROOT");
    if (root && *root)
    {
        return std::filesystem::path(root);
    }
    // As the file utilities find it: test programs sit one folder below the build's root.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : (program.parent_path().parent_path() / "resources");
}

inline std::filesystem::path sourceRoot()
{
    // From the build's definition of the tests folder: a shared compiler cache can hand back an
    // object compiled in another checkout, whose __FILE__ names that checkout.
    return std::filesystem::path(ARBOR_TEST_SOURCE_DIR).parent_path();
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One frame of a format-2 sprite-atlas property list, in pixels: where it lies on the page, the
// trimmed box inside the untrimmed picture, the untrimmed size and the trim offset (y up).
struct AtlasFrame
{
    int x = 0, y = 0, w = 0, h = 0;
    int sourceX = 0, sourceY = 0, sourceW = 0, sourceH = 0;
    int width = 0, height = 0;
    float offsetX = 0, offsetY = 0;
    bool rotated = false;
};

struct Atlas
{
    bool ok = false;
    int format = 0;
    std::string texture;
    int pageW = 0, pageH = 0;
    std::map<std::string, AtlasFrame> frames;
};

// Reads an atlas property list with the engine's reader; ok is false when it does not parse.
inline Atlas readAtlas(const std::filesystem::path& path)
{
    Atlas atlas;
    const std::string text = readFile(path);
    const e2d::Value root = e2d::readPropertyList(text.data(), text.size(), path.c_str());
    if (root.getType() != e2d::Value::Type::MAP)
    {
        return atlas;
    }
    const e2d::ValueMap& map = root.asValueMap();
    const auto meta = map.find("metadata");
    const auto frames = map.find("frames");
    if (meta == map.end() || frames == map.end() || meta->second.getType() != e2d::Value::Type::MAP ||
        frames->second.getType() != e2d::Value::Type::MAP)
    {
        return atlas;
    }
    const e2d::ValueMap& m = meta->second.asValueMap();
    atlas.format = m.count("format") ? m.at("format").asInt() : 0;
    atlas.texture = m.count("textureFileName") ? m.at("textureFileName").asString() : "";
    if (m.count("size"))
    {
        const e2d::Size size = e2d::SizeFromString(m.at("size").asString());
        atlas.pageW = static_cast<int>(size.width);
        atlas.pageH = static_cast<int>(size.height);
    }
    for (const auto& [name, value] : frames->second.asValueMap())
    {
        if (value.getType() != e2d::Value::Type::MAP)
        {
            return atlas;
        }
        const e2d::ValueMap& f = value.asValueMap();
        auto text = [&](const char* key) { return f.count(key) ? f.at(key).asString() : std::string(); };
        AtlasFrame frame;
        const e2d::Rect r = e2d::RectFromString(text("frame"));
        const e2d::Rect s = e2d::RectFromString(text("sourceColorRect"));
        const e2d::Size size = e2d::SizeFromString(text("sourceSize"));
        const e2d::Vec2 offset = e2d::PointFromString(text("offset"));
        frame.x = static_cast<int>(r.origin.x);
        frame.y = static_cast<int>(r.origin.y);
        frame.w = static_cast<int>(r.size.width);
        frame.h = static_cast<int>(r.size.height);
        frame.sourceX = static_cast<int>(s.origin.x);
        frame.sourceY = static_cast<int>(s.origin.y);
        frame.sourceW = static_cast<int>(s.size.width);
        frame.sourceH = static_cast<int>(s.size.height);
        frame.width = static_cast<int>(size.width);
        frame.height = static_cast<int>(size.height);
        frame.offsetX = offset.x;
        frame.offsetY = offset.y;
        frame.rotated = f.count("rotated") && f.at("rotated").asBool();
        atlas.frames[name] = frame;
    }
    atlas.ok = true;
    return atlas;
}

// Straight (not premultiplied) RGBA of one pixel of a decoded RGBA8888 image.
inline std::array<int, 4> pixelAt(const e2d::Image& image, int x, int y)
{
    const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    std::array<int, 4> c = {p[0], p[1], p[2], p[3]};
    if (image.hasPremultipliedAlpha() && c[3] > 0 && c[3] < 255)
    {
        for (int i = 0; i < 3; ++i)
        {
            c[i] = c[i] * 255 / c[3];
        }
    }
    return c;
}

} // namespace arbor::test
