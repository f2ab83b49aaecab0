#include "LayoutSource.h"

#include "core/Data.h"
#include "layout-reader/LytDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using lytc::Json;

namespace {

// Binary mode keeps the bytes as they are for the comparison with compiled layouts. A file that
// cannot be opened gives an empty string, so a missing output shows up as a failed comparison.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test layouts by name, as lytc finds them beside a source.
class Sources
{
public:
    Sources()
    {
        for (const auto& entry : fs::directory_iterator(LYTC_TEST_SOURCES))
        {
            if (entry.path().extension() == ".json")
            {
                // The key is the file name without its extension, so CSampleCell.json is found as
                // "CSampleCell". Malformed JSON throws here, before the test checks anything.
                sources_[entry.path().stem().string()] = Json::parse(readFile(entry.path()));
            }
        }
    }

    // Replaces a source of the same name. std::map keeps its elements in place when others are
    // added, so pointers given out by lookup() stay valid.
    void add(const std::string& name, const std::string& text) { sources_[name] = Json::parse(text); }
    const std::map<std::string, Json>& all() const { return sources_; }

    lytc::LayoutLookup lookup() const
    {
        // The function holds this object's address and returns pointers into the map, so the
        // Sources must outlive both. An unknown name gives null; names must come without ".lyti",
        // as the keys do.
        return [this](const std::string& name) -> const Json* {
            const auto found = sources_.find(name);
            return found == sources_.end() ? nullptr : &found->second;
        };
    }

private:
    std::map<std::string, Json> sources_;
};

// ---- the source with every default written out, as lytc --decode prints it ----

void fillDefault(Json& object, const char* key, const Json& value)
{
    // A key that is present keeps its value, even null, so only what the source left out is added.
    if (!object.contains(key))
    {
        object[key] = value;
    }
}

// Completes the short forms of a value by its type: a Position of [1, 2] becomes [1, 2,
// "bottomLeft"], a Size of [1, 2] becomes [1, 2, "absolute"], and a FloatScale of 5 becomes [5,
// "absolute"]. Long forms fail the size or number check and stay as written. Types not listed pass
// through.
void fillValue(Json& value, const std::string& type)
{
    if ((type == "Position" || type == "Size" || type == "ScaleLock") && value.size() == 2)
    {
        value.push_back(type == "Position" ? "bottomLeft" : "absolute");
    }
    else if (type == "FloatScale" && value.is_number())
    {
        value = Json::array({value, "absolute"});
    }
    else if (type == "SpriteFrame")
    {
        fillDefault(value, "sheet", "");
    }
    else if (type == "Color4FVar")
    {
        fillDefault(value, "variance", Json::array({0, 0, 0, 0}));
    }
    else if (type == "Block" || type == "BlockControl")
    {
        fillDefault(value, "target", "root");
    }
}

void fillProperties(Json& node, const char* key)
{
    fillDefault(node, key, Json::array());
    for (Json& property : node[key])
    {
        property.erase("custom");
        fillDefault(property, "platform", 0);
        fillValue(property["value"], property["type"].get<std::string>());
    }
}

// Completes one node in place and then its children, down the whole tree. Absent lists are added
// empty before the loops over them, so a node without timelines or children loops over nothing.
void fillNode(Json& node)
{
    // The type written for an animated property that gives none. at() below throws for a name
    // outside this table even when the source does give a type, so a newly animatable property
    // needs an entry here.
    static const std::map<std::string, std::string> kAnimated = {
        {"position", "Position"}, {"scale", "ScaleLock"}, {"skew", "FloatXY"},  {"rotation", "Degrees"},
        {"opacity", "Byte"},      {"color", "Color3"},    {"visible", "Check"}, {"displayFrame", "SpriteFrame"}};
    node.erase("loader");
    // Only a node with a "member" gets a default target; any other must not gain the key.
    if (node.contains("member"))
    {
        fillDefault(node, "target", "root");
    }
    fillProperties(node, "properties");
    fillProperties(node, "extraProperties");
    fillDefault(node, "timelines", Json::array());
    for (Json& timeline : node["timelines"])
    {
        for (Json& animated : timeline["properties"])
        {
            fillDefault(animated, "type", kAnimated.at(animated["name"].get<std::string>()));
            for (Json& keyframe : animated["keyframes"])
            {
                fillDefault(keyframe, "easing", "linear");
                fillValue(keyframe["value"], "");
            }
        }
    }
    fillDefault(node, "children", Json::array());
    for (Json& child : node["children"])
    {
        fillNode(child);
    }
}

// Takes the source by value, so the stored one stays as written and can still be looked up by
// other layouts.
Json withDefaults(Json source)
{
    fillDefault(source, "sequences", Json::array());
    for (Json& sequence : source["sequences"])
    {
        // 0 is a usable sequence id, so having no following sequence is written as -1, as is
        // having no "autoPlay" below.
        fillDefault(sequence, "chained", -1);
        fillDefault(sequence, "callbacks", Json::array());
        fillDefault(sequence, "sounds", Json::array());
        for (Json& callback : sequence["callbacks"])
        {
            fillDefault(callback, "target", "root");
        }
        for (Json& sound : sequence["sounds"])
        {
            fillDefault(sound, "pitch", 1);
            fillDefault(sound, "pan", 0);
            fillDefault(sound, "gain", 1);
        }
    }
    fillDefault(source, "autoPlay", -1);
    fillNode(source["root"]);
    return source;
}

// Key order dropped and fractions held in single precision, as the file holds them.
nlohmann::json comparable(const Json& value)
{
    // Dumping and parsing again gives a plain nlohmann::json, whose objects sort their keys, so
    // members in another order compare equal.
    nlohmann::json plain = nlohmann::json::parse(value.dump());
    std::function<void(nlohmann::json&)> round = [&round](nlohmann::json& item) {
        if (item.is_number_float())
        {
            // A source may write 0.123456789, which comes back from single precision as
            // 0.12345679. The two differ as doubles, but both narrow to the same float and then
            // compare equal. Integers are left alone, since nlohmann already treats 1 and 1.0 as
            // equal.
            item = static_cast<double>(static_cast<float>(item.get<double>()));
        }
        else if (item.is_structured())
        {
            for (auto& child : item)
            {
                round(child);
            }
        }
    };
    round(plain);
    return plain;
}

} // namespace

TEST(LayoutSource, TestLayoutsReadBackAsTheirSources)
{
    const Sources sources;
    // With an empty source folder the loop would run over nothing and the test would pass, so a
    // minimum is required first.
    ASSERT_GE(sources.all().size(), 3u);
    for (const auto& [name, source] : sources.all())
    {
        SCOPED_TRACE(name);
        layoutreader::LytDocument document;
        lytc::SourceError error;
        ASSERT_TRUE(lytc::compileLayout(source, name, sources.lookup(), document, error))
            << error.pointer << ": " << error.message;
        EXPECT_FALSE(document.deferredBinding);

        e2d::Data first;
        e2d::Data second;
        ASSERT_TRUE(layoutreader::encodeLyt(document, first));
        // Encoding one document twice has to give the same bytes; otherwise the comparison with
        // the build's file could not be relied on.
        ASSERT_TRUE(layoutreader::encodeLyt(document, second));
        // Built with an explicit length, because the bytes may hold zeros at which a C string
        // would end.
        const std::string bytes(reinterpret_cast<const char*>(first.getBytes()), first.getSize());
        EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(second.getBytes()), second.getSize()));
        // The build compiled the same source with lytc.
        EXPECT_EQ(readFile(fs::path(LYTC_TEST_OUTPUTS) / (name + ".lyti")), bytes);

        layoutreader::LytDocument decoded;
        layoutreader::LytError decodeError;
        // Decodes the bytes just encoded, not the build's file, so a stale build output fails the
        // check above without affecting the round trip.
        ASSERT_TRUE(layoutreader::decodeLyt(first, decoded, &decodeError)) << decodeError.reason;
        EXPECT_EQ(comparable(lytc::decompileLayout(decoded)), comparable(withDefaults(source)));
    }
}

TEST(LayoutSource, FloatsPrintAsTheirShortestDecimal)
{
    // As a double, 0.1f is 0.10000000149011612; the expected text is the shortest that reads back
    // as the same float.
    EXPECT_EQ(lytc::floatToJson(0.1f).dump(), "0.1");
    // Whole numbers must become JSON integers, since a double of 100 would dump as 100.0. Negative
    // zero stays a fraction, because an integer cannot carry its sign.
    EXPECT_EQ(lytc::floatToJson(100.0f).dump(), "100");
    EXPECT_EQ(lytc::floatToJson(-0.0f).dump(), "-0.0");
    EXPECT_EQ(lytc::floatToJson(16777216.0f).dump(), "16777216");
    EXPECT_EQ(lytc::floatToJson(1.0e-3f).dump(), "0.001");
}

TEST(LayoutSource, RefusalsNameTheirPointer)
{
    Sources sources;
    // The two layouts nest each other, one naming its target with ".lyti" and the other without,
    // so finding the cycle needs both spellings resolved to the same name.
    sources.add("CLoopA", R"({"root": {"class": "Node", "children": [{"class": "LytFile", "properties": [
        {"name": "lytFile", "type": "LytFile", "value": "CLoopB.lyti"}]}]}})");
    sources.add("CLoopB", R"({"root": {"class": "Node", "children": [{"class": "LytFile", "properties": [
        {"name": "lytFile", "type": "LytFile", "value": "CLoopA"}]}]}})");

    // One broken source and the refusal it should get. layout is the name the source is compiled
    // under, which matters where a layout nests itself. pointer has to match whole, message only
    // as a part of the text.
    struct Case
    {
        const char* name;
        const char* layout;
        const char* source;
        const char* pointer;
        const char* message;
    };
    // Some values sit just past a limit: 256 is one above the largest byte, and 1e39 is beyond the
    // single-precision maximum of about 3.4e38. -2147483648 fits a 32-bit integer but is refused
    // all the same. Where a key is missing, the pointer names the object that lacks it, as with
    // "option" and keyframes/0. The CSampleCell case needs that layout among the test sources.
    const Case kCases[] = {
        {"unknown type", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "tag", "type": "Vector", "value": 1}]}})",
         "/root/properties/0/type", "unknown property type"},
        {"value out of shape", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "position", "type": "Position", "value": [1]}]}})",
         "/root/properties/0/value", "expected [x, y]"},
        {"corner by name", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "position", "type": "Position", "value": [1, 2, 1]}]}})",
         "/root/properties/0/value/2", "expected a corner"},
        {"byte out of range", "C",
         R"({"root": {"class": "Sprite", "properties": [{"name": "opacity", "type": "Byte", "value": 256}]}})",
         "/root/properties/0/value", "out of range 0 to 255"},
        {"integer out of range", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "tag", "type": "Integer", "value": -2147483648}]}})",
         "/root/properties/0/value", "out of range"},
        {"float out of range", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "rotation", "type": "Degrees", "value": 1e39}]}})",
         "/root/properties/0/value", "single-precision range"},
        {"text with a zero byte", "C",
         R"({"root": {"class": "LabelTTF", "properties": [{"name": "string", "type": "Text", "value": "a\u0000b"}]}})",
         "/root/properties/0/value", "zero byte"},
        {"name the loader does not take", "C",
         R"({"root": {"class": "Sprite", "properties": [{"name": "fontName", "type": "FontTTF", "value": "a"}]}})",
         "/root/properties/0/name", "the Sprite loader takes no FontTTF \"fontName\""},
        {"known name of another type", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "visible", "type": "Integer", "value": 1}]}})",
         "/root/properties/0/name", "needs \"custom\": true"},
        {"custom of a type no loader keeps", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "tint", "type": "Color3", "value": [1, 2, 3],
             "custom": true}]}})",
         "/root/properties/0/custom", "only Integer, Check, Float and String"},
        {"custom name the loader takes", "C",
         R"({"root": {"class": "Node", "properties": [{"name": "tag", "type": "Integer", "value": 1, "custom": true}]}})",
         "/root/properties/0/custom", "takes \"tag\" itself"},
        {"game class without a loader", "C", R"({"root": {"class": "CShopLayer"}})", "/root/class", "give its loader"},
        {"game class with another loader", "C", R"({"root": {"class": "CShopLayer", "loader": "Sprite"}})",
         "/root/loader", "\"Layer\" or \"Node\""},
        {"unknown key", "C", R"({"root": {"class": "Node", "childs": []}})", "/root/childs", "unknown key"},
        {"duplicate sequence ids", "C",
         R"({"sequences": [{"name": "a", "id": 1, "duration": 1}, {"name": "b", "id": 1, "duration": 1}],
             "root": {"class": "Node"}})",
         "/sequences/1/id", "duplicate sequence id 1"},
        {"chained sequence missing", "C",
         R"({"sequences": [{"name": "a", "id": 1, "duration": 1, "chained": 2}], "root": {"class": "Node"}})",
         "/sequences/0/chained", "no sequence has id 2"},
        {"auto-play sequence missing", "C", R"({"autoPlay": 0, "root": {"class": "Node"}})", "/autoPlay",
         "no sequence has id 0"},
        {"callback times going back", "C",
         R"({"sequences": [{"name": "a", "id": 0, "duration": 1, "callbacks": [{"time": 0.5, "name": "x"},
             {"time": 0.25, "name": "y"}]}], "root": {"class": "Node"}})",
         "/sequences/0/callbacks/1/time", "goes back"},
        {"keyframe times going back", "C",
         R"({"sequences": [{"name": "a", "id": 0, "duration": 1}], "root": {"class": "Node", "timelines": [
             {"sequence": 0, "properties": [{"name": "rotation", "keyframes": [{"time": 1, "value": 0},
             {"time": 0.5, "value": 1}]}]}]}})",
         "/root/timelines/0/properties/0/keyframes/1/time", "goes back"},
        {"timeline on a name not animatable", "C",
         R"({"sequences": [{"name": "a", "id": 0, "duration": 1}], "root": {"class": "Node", "timelines": [
             {"sequence": 0, "properties": [{"name": "anchorPoint", "keyframes": []}]}]}})",
         "/root/timelines/0/properties/0/name", "cannot be animated"},
        {"timeline of the wrong type", "C",
         R"({"sequences": [{"name": "a", "id": 0, "duration": 1}], "root": {"class": "Node", "timelines": [
             {"sequence": 0, "properties": [{"name": "opacity", "type": "Float", "keyframes": []}]}]}})",
         "/root/timelines/0/properties/0/type", "animated as Byte"},
        {"timeline of a missing sequence", "C",
         R"({"root": {"class": "Node", "timelines": [{"sequence": 4, "properties": []}]}})",
         "/root/timelines/0/sequence", "no sequence has id 4"},
        {"animated position without its base", "C",
         R"({"sequences": [{"name": "a", "id": 0, "duration": 1}], "root": {"class": "Node", "timelines": [
             {"sequence": 0, "properties": [{"name": "position", "keyframes": []}]}]}})",
         "/root/timelines/0/properties/0/name", "needs a regular Position \"position\""},
        {"option missing", "C",
         R"({"sequences": [{"name": "a", "id": 0, "duration": 1}], "root": {"class": "Node", "timelines": [
             {"sequence": 0, "properties": [{"name": "rotation", "keyframes": [{"time": 0, "easing": "easeIn",
             "value": 0}]}]}]}})",
         "/root/timelines/0/properties/0/keyframes/0", "missing \"option\""},
        {"option on an easing without one", "C",
         R"({"sequences": [{"name": "a", "id": 0, "duration": 1}], "root": {"class": "Node", "timelines": [
             {"sequence": 0, "properties": [{"name": "rotation", "keyframes": [{"time": 0, "option": 1,
             "value": 0}]}]}]}})",
         "/root/timelines/0/properties/0/keyframes/0/option", "takes no option"},
        {"nested layout missing", "C",
         R"({"root": {"class": "Node", "children": [{"class": "LytFile", "properties": [
             {"name": "lytFile", "type": "LytFile", "value": "CNowhere.lyti"}]}]}})",
         "/root/children/0/properties/0/value", "no layout \"CNowhere\""},
        {"layout nesting itself", "CSelf",
         R"({"root": {"class": "Node", "children": [{"class": "LytFile", "properties": [
             {"name": "lytFile", "type": "LytFile", "value": "CSelf.lyti"}]}]}})",
         "/root/children/0/properties/0/value", "nests itself"},
        {"layout nesting itself through another", "CLoopA",
         R"({"root": {"class": "Node", "children": [{"class": "LytFile", "properties": [
             {"name": "lytFile", "type": "LytFile", "value": "CLoopB.lyti"}]}]}})",
         "/root/children/0/properties/0/value", "CLoopA -> CLoopB -> CLoopA"},
        {"nested layout as the root", "C", R"({"root": {"class": "LytFile"}})", "/root/class", "cannot be the root"},
        {"override the nested root does not declare", "C",
         R"({"root": {"class": "Node", "children": [{"class": "LytFile", "properties": [
             {"name": "lytFile", "type": "LytFile", "value": "CSampleCell"}], "extraProperties": [
             {"name": "title", "type": "String", "value": "x"}]}]}})",
         "/root/children/0/extraProperties/0/name", "does not declare String \"title\""},
        {"nine-slice inset before its frame", "C",
         R"({"root": {"class": "Scale9Sprite", "properties": [{"name": "insetTop", "type": "Float", "value": 4},
             {"name": "spriteFrame", "type": "SpriteFrame", "value": {"frame": "a.png"}}]}})",
         "/root/properties/0/name", "inset before \"spriteFrame\""},
    };
    // The checks are EXPECTs, so one wrong refusal does not keep later cases from running. Each
    // source must still be well-formed JSON, as parse() throws otherwise.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        layoutreader::LytDocument document;
        // Filled beforehand so that the last check proves a failed compile clears the old content
        // instead of leaving it to the caller.
        document.root.className = "left over";
        lytc::SourceError error;
        EXPECT_FALSE(lytc::compileLayout(Json::parse(c.source), c.layout, sources.lookup(), document, error));
        EXPECT_EQ(error.pointer, c.pointer);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        EXPECT_EQ(document.root.className, "");
    }
}
