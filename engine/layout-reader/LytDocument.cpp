/*
 * Turns lyti bytes into a LytDocument and back, and compares documents and values. Decoding checks
 * the magic and version, loads the string table, then reads the sequences, the auto-play id and
 * the node tree, with names stored as indexes into that table. Encoding builds the body first,
 * because the table is collected on the way but has to stand before the body in the file. Both
 * directions keep their failure state in the stream, so callers test ok() instead of catching
 * exceptions. A change to the field order on one side needs the same change on the other.
 */
#include "layout-reader/LytDocument.h"

#include "core/Data.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytOutputStream.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace layoutreader {

namespace {

// Finds the position of T among the alternatives of LytValue at compile time by trying index 0,
// then 1, and so on. Looking types up this way keeps the shape tables below right when the variant
// is reordered. A T that LytValue doesn't hold runs past the last alternative and fails to
// compile.
template <typename T, size_t I = 0> constexpr size_t variantIndex()
{
    if constexpr (std::is_same_v<std::variant_alternative_t<I, LytValue>, T>)
    {
        return I;
    }
    else
    {
        return variantIndex<T, I + 1>();
    }
}

// The fewest bytes of the records only whole documents hold (the rest: LytFormat.h).
constexpr size_t kMinStringBytes = 2;   // the 16-bit length
// Counts one byte for each field, the least a field can take. Used as a bound on a stored count
// before memory is set aside: two callbacks need at least 6 bytes, so a count of 2 can't be met by
// 5 remaining bytes.
constexpr size_t kMinCallbackBytes = 3; // time, name, target
constexpr size_t kMinSoundBytes = 5;    // time, file, pitch, pan, gain

// ---- decoding ----

class Decoder
{
public:
    // Keeps references to the stream and the string table, so both must outlive the decoder. The
    // table has to be loaded before the first read, since names are looked up in it while records
    // are decoded.
    Decoder(LytInputStream& in, const std::vector<std::string>& strings, bool deferred)
        : in_(in), strings_(strings), deferred_(deferred)
    {
    }

    void readSequences(std::vector<LytSequenceRecord>& sequences)
    {
        const uint32_t count = in_.readUnsigned();
        if (!in_.checkCount(count, kMinSequenceBytes, "sequences"))
        {
            return;
        }
        sequences.reserve(count);
        // Stops at the first stream failure, so a large count doesn't go on adding records after
        // the data has gone bad.
        for (uint32_t i = 0; i < count && in_.ok(); ++i)
        {
            sequences.push_back(readLytSequence(in_, strings_));
        }
    }

    // Fills one node and then its children, depth first. Failure is reported through the stream
    // alone; the node may then be partly filled, and decodeLyt discards the whole tree.
    void readNode(LytNodeRecord& node, int depth)
    {
        // The root comes in with depth 1, so a tree of exactly kMaxLytDepth levels is accepted and
        // one more level fails. This bounds the recursion, which the input would otherwise
        // control. Encoder::writeNode applies the same limit.
        if (depth > kMaxLytDepth)
        {
            in_.fail("node records nested deeper than " + std::to_string(kMaxLytDepth) + " levels");
            return;
        }
        node.className = in_.readCachedString(strings_);
        // The controller name takes up bytes only in deferred-binding documents. Reading it under
        // the wrong flag would shift every field after it.
        if (deferred_)
        {
            node.controllerName = in_.readCachedString(strings_);
        }
        node.memberTarget = in_.readUnsigned();
        // A target of 0 means that no member name follows in the data, so memberName keeps its
        // initial value.
        if (node.memberTarget != 0)
        {
            node.memberName = in_.readCachedString(strings_);
        }
        readTimelines(node.timelines);

        const uint32_t regular = in_.readUnsigned();
        const uint32_t extra = in_.readUnsigned();
        // The sum is made in 64 bits because two 32-bit counts can wrap: 4294967295 + 1 would come
        // out as 0 and pass the check, while the resize below would still ask for the full first
        // count.
        if (!in_.checkCount(uint64_t(regular) + extra, kMinPropertyBytes, "properties"))
        {
            return;
        }
        // Both counts are stored ahead of both lists, so the regular properties are read first and
        // the extra ones follow directly, with no count in between.
        node.properties.resize(regular);
        for (LytPropertyRecord& property : node.properties)
        {
            readProperty(property);
        }
        node.extraProperties.resize(extra);
        for (LytPropertyRecord& property : node.extraProperties)
        {
            readProperty(property);
        }

        const uint32_t children = in_.readUnsigned();
        if (!in_.checkCount(children, kMinNodeBytes, "children"))
        {
            return;
        }
        // Grown one child at a time: a count that fits the bytes left at every level of a deep
        // chain would otherwise reserve memory for all of them at once.
        for (uint32_t i = 0; i < children && in_.ok(); ++i)
        {
            node.children.emplace_back();
            readNode(node.children.back(), depth + 1);
        }
    }

private:
    // Reads the animated properties of a node, grouped by sequence. Three nested counts are each
    // checked before the matching resize, and a failed check leaves the method at once with the
    // stream in its failed state.
    void readTimelines(std::vector<LytNodeTimeline>& timelines)
    {
        const uint32_t count = in_.readUnsigned();
        if (!in_.checkCount(count, kMinTimelineBytes, "animated sequences"))
        {
            return;
        }
        timelines.resize(count);
        for (LytNodeTimeline& timeline : timelines)
        {
            timeline.sequenceId = in_.readUnsigned();
            const uint32_t properties = in_.readUnsigned();
            if (!in_.checkCount(properties, kMinAnimatedBytes, "animated properties"))
            {
                return;
            }
            timeline.properties.resize(properties);
            for (LytAnimatedProperty& property : timeline.properties)
            {
                property.name = in_.readCachedString(strings_);
                property.type = readLytPropertyType(in_);
                const uint32_t keyframes = in_.readUnsigned();
                if (!in_.checkCount(keyframes, kMinKeyframeBytes, "keyframes"))
                {
                    return;
                }
                property.keyframes.resize(keyframes);
                for (LytKeyframeRecord& keyframe : property.keyframes)
                {
                    // The type is stored once per animated property, not per keyframe, so it must
                    // be passed down to tell which value layout comes next.
                    keyframe = readLytKeyframe(in_, property.type, strings_);
                }
                // Ends both loops after a failure; the outer vectors are already at full size and
                // would otherwise be walked to the end.
                if (!in_.ok())
                {
                    return;
                }
            }
        }
    }

    void readProperty(LytPropertyRecord& property)
    {
        property.type = readLytPropertyType(in_);
        property.name = in_.readCachedString(strings_);
        property.platform = in_.readByte();
        // After a failure the type may be just a filler from readLytPropertyType, so it must not
        // choose a value layout.
        if (in_.ok())
        {
            property.value = readLytPropertyValue(in_, property.type, strings_);
        }
    }

    LytInputStream& in_;
    const std::vector<std::string>& strings_;
    bool deferred_;
};

LytNamePair readNamePair(LytInputStream& in, const std::vector<std::string>& strings)
{
    LytNamePair pair;
    pair.first = in.readCachedString(strings);
    pair.second = in.readCachedString(strings);
    return pair;
}

// The fields are read in separate statements on purpose: as arguments of a function call their
// order would be unspecified, and x and y could change places.
LytPoint readPoint(LytInputStream& in)
{
    LytPoint point;
    point.x = in.readFloat();
    point.y = in.readFloat();
    return point;
}

LytTypedPoint readTypedPoint(LytInputStream& in)
{
    LytTypedPoint point;
    point.x = in.readFloat();
    point.y = in.readFloat();
    point.type = in.readUnsigned();
    return point;
}

LytColor3 readColor3(LytInputStream& in)
{
    LytColor3 color;
    color.r = in.readByte();
    color.g = in.readByte();
    color.b = in.readByte();
    return color;
}

// ---- encoding ----

class Encoder
{
public:
    // Collects the body bytes and the string table side by side. The flag must match the one
    // written in the file header, since it decides whether nodes carry a controller name.
    explicit Encoder(bool deferred) : deferred_(deferred) {}

    const std::vector<std::string>& strings() const { return strings_; }
    LytOutputStream& out() { return out_; }

    // Writes fields in the order readLytSequence takes them: duration, name, id, chained id,
    // callbacks, sounds. The loop ends on the first failure, so later sequences aren't visited.
    void writeSequences(const std::vector<LytSequenceRecord>& sequences)
    {
        writeCount(sequences.size());
        for (size_t i = 0; i < sequences.size() && out_.ok(); ++i)
        {
            const LytSequenceRecord& sequence = sequences[i];
            at("sequence " + std::to_string(i));
            out_.writeFloat(sequence.duration);
            writeCached(sequence.name);
            out_.writeUnsigned(sequence.id);
            out_.writeSigned(sequence.chainedId);
            writeCount(sequence.callbacks.size());
            for (const LytCallbackKeyframe& keyframe : sequence.callbacks)
            {
                out_.writeFloat(keyframe.time);
                writeCached(keyframe.name);
                out_.writeUnsigned(keyframe.target);
            }
            writeCount(sequence.sounds.size());
            for (const LytSoundKeyframe& keyframe : sequence.sounds)
            {
                out_.writeFloat(keyframe.time);
                writeCached(keyframe.file);
                out_.writeFloat(keyframe.pitch);
                out_.writeFloat(keyframe.pan);
                out_.writeFloat(keyframe.gain);
            }
        }
    }

    // Mirrors Decoder::readNode. The path is for error text only: the root is "0", its third child
    // "0/2", and the first child of that "0/2/0".
    void writeNode(const LytNodeRecord& node, const std::string& path, int depth)
    {
        // Set before the depth check so that a refusal for nesting names the node that is too
        // deep.
        at("node " + path);
        if (depth > kMaxLytDepth)
        {
            out_.fail("node records nested deeper than " + std::to_string(kMaxLytDepth) + " levels");
            return;
        }
        writeCached(node.className);
        if (deferred_)
        {
            writeCached(node.controllerName);
        }
        else if (!node.controllerName.empty())
        {
            // A name that the format has no place for is an error instead of being dropped,
            // because the decoded document would then differ from the one encoded.
            out_.fail("a controller name is stored only in deferred-binding files");
        }
        out_.writeUnsigned(node.memberTarget);
        if (node.memberTarget != 0)
        {
            writeCached(node.memberName);
        }
        else if (!node.memberName.empty())
        {
            out_.fail("a member name needs a member target");
        }

        writeCount(node.timelines.size());
        for (const LytNodeTimeline& timeline : node.timelines)
        {
            out_.writeUnsigned(timeline.sequenceId);
            writeCount(timeline.properties.size());
            for (const LytAnimatedProperty& property : timeline.properties)
            {
                at("node " + path + " timeline \"" + property.name + "\"");
                writeCached(property.name);
                writePropertyType(property.type);
                writeCount(property.keyframes.size());
                for (const LytKeyframeRecord& keyframe : property.keyframes)
                {
                    writeKeyframe(keyframe, property.type);
                }
            }
        }

        writeCount(node.properties.size());
        writeCount(node.extraProperties.size());
        // Walks the regular list and then the extra list without a marker between them; the reader
        // splits them by the two counts written just before.
        for (const auto* list : {&node.properties, &node.extraProperties})
        {
            for (const LytPropertyRecord& property : *list)
            {
                at("node " + path + " property \"" + property.name + "\"");
                writePropertyType(property.type);
                writeCached(property.name);
                out_.writeByte(property.platform);
                writeValue(property.value, property.type, propertyValueIndex(property.type));
            }
        }

        writeCount(node.children.size());
        for (size_t i = 0; i < node.children.size() && out_.ok(); ++i)
        {
            writeNode(node.children[i], path + "/" + std::to_string(i), depth + 1);
        }
    }

    // Returns an empty string while all is well, otherwise the place and the cause, such as: node
    // 0/2 property "x": too many records.
    std::string error() const { return out_.ok() ? std::string() : where_ + ": " + out_.error(); }

private:
    // Names the record being written; kept once a write has failed, so the error names its record.
    void at(std::string where)
    {
        if (out_.ok())
        {
            where_ = std::move(where);
        }
    }

    // The size is compared before it is cast, because the cast keeps just the low 32 bits: with a
    // 64-bit size_t, 4294967297 records would turn into a count of 1.
    void writeCount(size_t count)
    {
        if (count > LytOutputStream::kMaxUnsigned)
        {
            out_.fail("too many records");
            return;
        }
        out_.writeUnsigned(static_cast<uint32_t>(count));
    }

    // Writes the index of the text in the string table, adding the text on first use. Writing "A",
    // "B", "A" to a new encoder emits 0, 1, 0 and leaves a table of two entries. Indexes follow
    // the order of first use, so the same document gives the same table each time.
    void writeCached(const std::string& text)
    {
        // The table is written with the same checks; refusing here names the record that used it.
        if (text.size() > LytOutputStream::kMaxStringLength || text.find('\0') != std::string::npos)
        {
            out_.writeString(text);
            return;
        }
        auto found = index_.find(text);
        if (found == index_.end())
        {
            // The new index is the table size before the push, which makes it the position the
            // text is about to take. The map and the vector must grow together, or indexes would
            // point at other strings.
            found = index_.emplace(text, static_cast<uint32_t>(strings_.size())).first;
            strings_.push_back(text);
        }
        out_.writeUnsigned(found->second);
    }

    // Refuses values outside the enum range, which readLytPropertyType would reject when the file
    // is read back.
    void writePropertyType(PropertyType type)
    {
        if (static_cast<uint32_t>(type) >= kPropertyTypeCount)
        {
            out_.fail("unknown property type " + std::to_string(static_cast<uint32_t>(type)));
            return;
        }
        out_.writeUnsigned(static_cast<uint32_t>(type));
    }

    // Writes time, easing, the option where the easing has one, and then the value, as
    // readLytKeyframe expects them.
    void writeKeyframe(const LytKeyframeRecord& keyframe, PropertyType type)
    {
        out_.writeFloat(keyframe.time);
        out_.writeUnsigned(keyframe.easing);
        if (easingHasOption(keyframe.easing))
        {
            out_.writeFloat(keyframe.option);
        }
        else
        {
            uint32_t bits;
            // Looks at the raw bits because a comparison with 0 would accept -0.0, whose bits are
            // 0x80000000. The file has no room for the option here, so a sign bit would be lost
            // without notice.
            std::memcpy(&bits, &keyframe.option, sizeof bits);
            if (bits != 0)
            {
                out_.fail("an option on easing " + std::to_string(keyframe.easing) + ", which stores none");
            }
        }
        writeValue(keyframe.value, type, keyframeValueIndex(type));
    }

    // Writes a value after checking that the variant holds the alternative the type calls for. The
    // caller supplies the expected index because it depends on the use: a Position is a
    // LytTypedPoint as a property but a plain LytPoint in a keyframe.
    void writeValue(const LytValue& value, PropertyType type, size_t expected)
    {
        // Reached with a type that writePropertyType has just refused, among other failures;
        // leaving here keeps a second complaint about the shape from being raised on top of the
        // first.
        if (!out_.ok())
        {
            return;
        }
        // The stored type alone tells the reader how many bytes to take. A value of another shape
        // would put all following fields out of step.
        if (value.index() != expected)
        {
            out_.fail(std::string("value of the wrong shape for type ") +
                      (propertyTypeName(type) ? propertyTypeName(type) : "?"));
            return;
        }
        const auto* selector = std::get_if<LytSelector>(&value);
        // Block and BlockControl share LytSelector but differ in layout: Block has name and
        // target, BlockControl adds the events. The visit below sees the variant alternative and
        // not the type, so Block has to be handled before it.
        if (selector && type == PropertyType::Block)
        {
            // A Block stores no control events; only BlockControl does.
            if (selector->events != 0)
            {
                out_.fail("control events on a Block, which stores none");
                return;
            }
            writeCached(selector->name);
            out_.writeUnsigned(selector->target);
            return;
        }
        std::visit([this](const auto& v) { write(v); }, value);
    }

    // Writes nothing. It serves keyframes of types that have no keyframe value, where time, easing
    // and a possible option are the whole record.
    void write(std::monostate) {}
    void write(bool v) { out_.writeBool(v); }
    void write(uint8_t v) { out_.writeByte(v); }
    void write(int32_t v) { out_.writeSigned(v); }
    void write(float v) { out_.writeFloat(v); }
    void write(const std::string& v) { writeCached(v); }
    void write(const LytPoint& v)
    {
        out_.writeFloat(v.x);
        out_.writeFloat(v.y);
    }
    void write(const LytTypedPoint& v)
    {
        out_.writeFloat(v.x);
        out_.writeFloat(v.y);
        out_.writeUnsigned(v.type);
    }
    void write(const LytScaledFloat& v)
    {
        out_.writeFloat(v.value);
        out_.writeUnsigned(v.type);
    }
    void write(const LytNamePair& v)
    {
        writeCached(v.first);
        writeCached(v.second);
    }
    void write(const LytColor3& v)
    {
        out_.writeByte(v.r);
        out_.writeByte(v.g);
        out_.writeByte(v.b);
    }
    void write(const LytColor4FVar& v)
    {
        for (float f : v.color)
        {
            out_.writeFloat(f);
        }
        for (float f : v.variance)
        {
            out_.writeFloat(f);
        }
    }
    void write(const LytFlip& v)
    {
        out_.writeBool(v.x);
        out_.writeBool(v.y);
    }
    void write(const LytBlendFunc& v)
    {
        out_.writeUnsigned(v.source);
        out_.writeUnsigned(v.destination);
    }
    void write(const LytSelector& v)
    {
        writeCached(v.name);
        out_.writeUnsigned(v.target);
        out_.writeUnsigned(v.events);
    }

    bool deferred_;
    LytOutputStream out_;
    std::vector<std::string> strings_;
    std::unordered_map<std::string, uint32_t> index_;
    std::string where_ = "header";
};

// ---- comparing ----

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Visitor for two variants at once. A pair of the same alternative picks its own overload, and
// floats inside go through sameBits.
struct SameValue
{
    bool operator()(std::monostate, std::monostate) const { return true; }
    bool operator()(bool a, bool b) const { return a == b; }
    bool operator()(uint8_t a, uint8_t b) const { return a == b; }
    bool operator()(int32_t a, int32_t b) const { return a == b; }
    bool operator()(float a, float b) const { return sameBits(a, b); }
    bool operator()(const std::string& a, const std::string& b) const { return a == b; }
    bool operator()(const LytPoint& a, const LytPoint& b) const { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }
    bool operator()(const LytTypedPoint& a, const LytTypedPoint& b) const
    {
        return sameBits(a.x, b.x) && sameBits(a.y, b.y) && a.type == b.type;
    }
    bool operator()(const LytScaledFloat& a, const LytScaledFloat& b) const
    {
        return sameBits(a.value, b.value) && a.type == b.type;
    }
    bool operator()(const LytNamePair& a, const LytNamePair& b) const
    {
        return a.first == b.first && a.second == b.second;
    }
    bool operator()(const LytColor3& a, const LytColor3& b) const { return a.r == b.r && a.g == b.g && a.b == b.b; }
    bool operator()(const LytColor4FVar& a, const LytColor4FVar& b) const
    {
        for (size_t i = 0; i < 4; ++i)
        {
            if (!sameBits(a.color[i], b.color[i]) || !sameBits(a.variance[i], b.variance[i]))
            {
                return false;
            }
        }
        return true;
    }
    bool operator()(const LytFlip& a, const LytFlip& b) const { return a.x == b.x && a.y == b.y; }
    bool operator()(const LytBlendFunc& a, const LytBlendFunc& b) const
    {
        return a.source == b.source && a.destination == b.destination;
    }
    bool operator()(const LytSelector& a, const LytSelector& b) const
    {
        return a.name == b.name && a.target == b.target && a.events == b.events;
    }
    // Catches pairs of different alternatives. As an exact match it beats the overloads that would
    // need a conversion, so a uint8_t 1 and an int32_t 1 are unequal instead of being compared as
    // numbers.
    template <typename A, typename B> bool operator()(const A&, const B&) const { return false; }
};

// Equal means the same length and equal items at the same positions; a different order makes lists
// unequal, and two empty lists are equal. The size check also keeps b[i] in range.
template <typename T, typename Same> bool sameList(const std::vector<T>& a, const std::vector<T>& b, Same same)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (!same(a[i], b[i]))
        {
            return false;
        }
    }
    return true;
}

bool sameProperty(const LytPropertyRecord& a, const LytPropertyRecord& b)
{
    return a.type == b.type && a.name == b.name && a.platform == b.platform && sameLytValue(a.value, b.value);
}

bool sameKeyframe(const LytKeyframeRecord& a, const LytKeyframeRecord& b)
{
    return sameBits(a.time, b.time) && a.easing == b.easing && sameBits(a.option, b.option) &&
           sameLytValue(a.value, b.value);
}

bool sameAnimated(const LytAnimatedProperty& a, const LytAnimatedProperty& b)
{
    return a.name == b.name && a.type == b.type && sameList(a.keyframes, b.keyframes, sameKeyframe);
}

bool sameTimeline(const LytNodeTimeline& a, const LytNodeTimeline& b)
{
    return a.sequenceId == b.sequenceId && sameList(a.properties, b.properties, sameAnimated);
}

// Recurses by passing itself to sameList for the children, and ends at nodes whose child lists are
// empty. The cheap fields come first, so differing nodes are often told apart before their
// subtrees are compared.
bool sameNode(const LytNodeRecord& a, const LytNodeRecord& b)
{
    return a.className == b.className && a.controllerName == b.controllerName && a.memberTarget == b.memberTarget &&
           a.memberName == b.memberName && sameList(a.timelines, b.timelines, sameTimeline) &&
           sameList(a.properties, b.properties, sameProperty) &&
           sameList(a.extraProperties, b.extraProperties, sameProperty) && sameList(a.children, b.children, sameNode);
}

bool sameCallback(const LytCallbackKeyframe& a, const LytCallbackKeyframe& b)
{
    return sameBits(a.time, b.time) && a.name == b.name && a.target == b.target;
}

bool sameSound(const LytSoundKeyframe& a, const LytSoundKeyframe& b)
{
    return sameBits(a.time, b.time) && a.file == b.file && sameBits(a.pitch, b.pitch) && sameBits(a.pan, b.pan) &&
           sameBits(a.gain, b.gain);
}

bool sameSequence(const LytSequenceRecord& a, const LytSequenceRecord& b)
{
    return sameBits(a.duration, b.duration) && a.name == b.name && a.id == b.id && a.chainedId == b.chainedId &&
           sameList(a.callbacks, b.callbacks, sameCallback) && sameList(a.sounds, b.sounds, sameSound);
}

} // namespace

// Gives the variant index a property value of this type must have; the encoder checks against it.
// It must agree with readLytPropertyValue, or values that were just decoded would be refused on
// writing.
size_t propertyValueIndex(PropertyType type)
{
    switch (type)
    {
    case PropertyType::Position:
    case PropertyType::Size:
    case PropertyType::ScaleLock:
        return variantIndex<LytTypedPoint>();
    case PropertyType::Point:
    case PropertyType::PointLock:
    case PropertyType::FloatVar:
    case PropertyType::FloatXY:
        return variantIndex<LytPoint>();
    case PropertyType::Degrees:
    case PropertyType::Float:
        return variantIndex<float>();
    case PropertyType::Integer:
    case PropertyType::IntegerLabeled:
        return variantIndex<int32_t>();
    case PropertyType::Check:
        return variantIndex<bool>();
    case PropertyType::SpriteFrame:
    case PropertyType::Animation:
        return variantIndex<LytNamePair>();
    case PropertyType::Texture:
    case PropertyType::FntFile:
    case PropertyType::Text:
    case PropertyType::FontTTF:
    case PropertyType::LytFile:
    case PropertyType::String:
        return variantIndex<std::string>();
    case PropertyType::Byte:
        return variantIndex<uint8_t>();
    case PropertyType::Color3:
        return variantIndex<LytColor3>();
    case PropertyType::Color4FVar:
        return variantIndex<LytColor4FVar>();
    case PropertyType::Flip:
        return variantIndex<LytFlip>();
    case PropertyType::BlendFunc:
        return variantIndex<LytBlendFunc>();
    case PropertyType::Block:
    case PropertyType::BlockControl:
        return variantIndex<LytSelector>();
    case PropertyType::FloatScale:
        return variantIndex<LytScaledFloat>();
    }
    // Reached for values outside the listed types. There is no default case, so compilers that
    // warn about unhandled enum values can point out a newly added type.
    return variantIndex<std::monostate>();
}

// The keyframe counterpart of propertyValueIndex, to be kept in step with readLytKeyframe.
// Position and ScaleLock lose their type field here and become LytPoint; types without a keyframe
// value map to monostate.
size_t keyframeValueIndex(PropertyType type)
{
    switch (type)
    {
    case PropertyType::Position:
    case PropertyType::ScaleLock:
    case PropertyType::FloatXY:
        return variantIndex<LytPoint>();
    case PropertyType::Degrees:
        return variantIndex<float>();
    case PropertyType::Check:
        return variantIndex<bool>();
    case PropertyType::SpriteFrame:
        return variantIndex<LytNamePair>();
    case PropertyType::Byte:
        return variantIndex<uint8_t>();
    case PropertyType::Color3:
        return variantIndex<LytColor3>();
    default:
        return variantIndex<std::monostate>();
    }
}

// Checks the magic and the version, and leaves the stream at the deferred-binding flag. The
// version has to match exactly; older and newer files are both turned down.
bool readLytHeader(LytInputStream& in)
{
    unsigned char magic[4];
    for (unsigned char& byte : magic)
    {
        byte = in.readByte();
    }
    // ok() is tested first so that input too short for the magic keeps its own error and isn't
    // reported as a bad magic. The 0 places the error at the start of the data.
    if (in.ok() && std::memcmp(magic, kLytMagic, sizeof magic) != 0)
    {
        in.fail("not a lyti file (bad magic)", 0);
    }
    if (!in.ok())
    {
        return false;
    }
    // Taken before the read so that the error points at the start of the version field and not
    // behind it.
    const size_t at = in.position();
    const uint32_t version = in.readUnsigned();
    if (in.ok() && version != kLytVersion)
    {
        // The fixed text has 57 characters and each number at most 11 with its sign, so with the
        // closing zero at most 80 of the 96 bytes are used.
        char message[96];
        std::snprintf(message, sizeof message, "WARNING! Incompatible lyti file version (file: %d reader: %d)",
                      static_cast<int>(version), static_cast<int>(kLytVersion));
        in.fail(message, at);
    }
    return in.ok();
}

// Checks the code against kPropertyTypeCount before the cast. The Position returned on failure is
// only a filler, so callers have to look at ok() before relying on the result.
PropertyType readLytPropertyType(LytInputStream& in)
{
    const size_t at = in.position();
    const uint32_t code = in.readUnsigned();
    if (in.ok() && code >= kPropertyTypeCount)
    {
        in.fail("Unexpected property type: '" + std::to_string(code) + "'!", at);
        return PropertyType::Position;
    }
    return static_cast<PropertyType>(code);
}

// The type alone decides the layout, since the data carries no tag or length for the value. The
// type returned by each stream call or helper selects the variant alternative, which must be the
// one propertyValueIndex names.
LytValue readLytPropertyValue(LytInputStream& in, PropertyType type, const std::vector<std::string>& strings)
{
    switch (type)
    {
    case PropertyType::Position:
    case PropertyType::Size:
    case PropertyType::ScaleLock:
        return readTypedPoint(in);
    case PropertyType::Point:
    case PropertyType::PointLock:
    case PropertyType::FloatVar:
    case PropertyType::FloatXY:
        return readPoint(in);
    case PropertyType::Degrees:
    case PropertyType::Float:
        return in.readFloat();
    case PropertyType::Integer:
    case PropertyType::IntegerLabeled:
        return in.readSigned();
    case PropertyType::Check:
        return in.readBool();
    case PropertyType::SpriteFrame:
    case PropertyType::Animation:
        return readNamePair(in, strings);
    case PropertyType::Texture:
    case PropertyType::FntFile:
    case PropertyType::Text:
    case PropertyType::FontTTF:
    case PropertyType::LytFile:
    case PropertyType::String:
        return in.readCachedString(strings);
    case PropertyType::Byte:
        return in.readByte();
    case PropertyType::Color3:
        return readColor3(in);
    case PropertyType::Color4FVar:
    {
        LytColor4FVar color;
        for (float& f : color.color)
        {
            f = in.readFloat();
        }
        for (float& f : color.variance)
        {
            f = in.readFloat();
        }
        return color;
    }
    case PropertyType::Flip:
    {
        LytFlip flip;
        flip.x = in.readBool();
        flip.y = in.readBool();
        return flip;
    }
    case PropertyType::BlendFunc:
    {
        LytBlendFunc blend;
        blend.source = in.readUnsigned();
        blend.destination = in.readUnsigned();
        return blend;
    }
    case PropertyType::Block:
    case PropertyType::BlockControl:
    {
        LytSelector selector;
        selector.name = in.readCachedString(strings);
        selector.target = in.readUnsigned();
        // A Block ends after the target. Reading events for it as well would swallow the start of
        // the next record.
        if (type == PropertyType::BlockControl)
        {
            selector.events = in.readUnsigned();
        }
        return selector;
    }
    case PropertyType::FloatScale:
    {
        LytScaledFloat scaled;
        scaled.value = in.readFloat();
        scaled.type = in.readUnsigned();
        return scaled;
    }
    }
    // Reached when the type matches no case. The stream is failed because the length of the value
    // is unknown and reading can't go on from here.
    in.fail("Unexpected property type: '" + std::to_string(static_cast<int>(type)) + "'!");
    return std::monostate();
}

// Reads time and easing, an option only for easings that have one, and a value whose layout can
// differ from that of a property of the same type.
LytKeyframeRecord readLytKeyframe(LytInputStream& in, PropertyType type, const std::vector<std::string>& strings)
{
    LytKeyframeRecord keyframe;
    keyframe.time = in.readFloat();
    keyframe.easing = in.readUnsigned();
    if (easingHasOption(keyframe.easing))
    {
        keyframe.option = in.readFloat();
    }
    switch (type)
    {
    case PropertyType::Position:
    case PropertyType::ScaleLock:
    case PropertyType::FloatXY:
        keyframe.value = readPoint(in);
        break;
    case PropertyType::Degrees:
        keyframe.value = in.readFloat();
        break;
    case PropertyType::Check:
        keyframe.value = in.readBool();
        break;
    case PropertyType::SpriteFrame:
        keyframe.value = readNamePair(in, strings);
        break;
    case PropertyType::Byte:
        keyframe.value = in.readByte();
        break;
    case PropertyType::Color3:
        keyframe.value = readColor3(in);
        break;
    // Other types store no value bytes in a keyframe, so nothing is read and the stream already
    // stands at the next record.
    default:
        break;
    }
    return keyframe;
}

// Replaces the contents of strings. On false the table may be partly filled and shouldn't be used
// for lookups.
bool readLytStringTable(LytInputStream& in, std::vector<std::string>& strings)
{
    strings.clear();
    const uint32_t count = in.readUnsigned();
    if (!in.checkCount(count, kMinStringBytes, "strings"))
    {
        return false;
    }
    strings.reserve(count);
    for (uint32_t i = 0; i < count && in.ok(); ++i)
    {
        strings.push_back(in.readString());
    }
    return in.ok();
}

// On failure returns what was read so far, so the caller must check the stream before using the
// record. Both lists are resized only after their counts have passed checkCount.
LytSequenceRecord readLytSequence(LytInputStream& in, const std::vector<std::string>& strings)
{
    LytSequenceRecord sequence;
    sequence.duration = in.readFloat();
    sequence.name = in.readCachedString(strings);
    sequence.id = in.readUnsigned();
    sequence.chainedId = in.readSigned();

    const uint32_t callbacks = in.readUnsigned();
    if (!in.checkCount(callbacks, kMinCallbackBytes, "callback keyframes"))
    {
        return sequence;
    }
    sequence.callbacks.resize(callbacks);
    for (LytCallbackKeyframe& keyframe : sequence.callbacks)
    {
        keyframe.time = in.readFloat();
        keyframe.name = in.readCachedString(strings);
        keyframe.target = in.readUnsigned();
    }

    const uint32_t sounds = in.readUnsigned();
    if (!in.checkCount(sounds, kMinSoundBytes, "sound keyframes"))
    {
        return sequence;
    }
    sequence.sounds.resize(sounds);
    for (LytSoundKeyframe& keyframe : sequence.sounds)
    {
        keyframe.time = in.readFloat();
        keyframe.file = in.readCachedString(strings);
        keyframe.pitch = in.readFloat();
        keyframe.pan = in.readFloat();
        keyframe.gain = in.readFloat();
    }
    return sequence;
}

// Decodes into a local document and moves it out at the end, so on false the caller's document is
// empty and never half filled. The error pointer may be null.
bool decodeLyt(const unsigned char* bytes, size_t size, LytDocument& document, LytError* error)
{
    document = LytDocument();
    LytInputStream in(bytes, size);
    LytDocument decoded;
    if (readLytHeader(in))
    {
        decoded.deferredBinding = in.readBool();
        std::vector<std::string> strings;
        // The result can be ignored because a failure stays in the stream and is picked up by the
        // ok() check after the tree.
        readLytStringTable(in, strings);
        Decoder decoder(in, strings, decoded.deferredBinding);
        decoder.readSequences(decoded.sequences);
        decoded.autoPlaySequenceId = in.readSigned();
        // The tree is entered only with a good stream; 1 is the depth of the root, which the
        // nesting limit counts from.
        if (in.ok())
        {
            decoder.readNode(decoded.root, 1);
        }
    }
    if (!in.ok())
    {
        if (error)
        {
            *error = in.error();
        }
        return false;
    }
    document = std::move(decoded);
    return true;
}

bool decodeLyt(const e2d::Data& data, LytDocument& document, LytError* error)
{
    // A zero or negative size becomes 0, because casting a negative one to size_t would give a
    // huge length.
    return decodeLyt(data.getBytes(), data.getSize() > 0 ? static_cast<size_t>(data.getSize()) : 0, document, error);
}

// Writes the document into out, which is cleared first and so stays empty when false is returned.
// The error pointer may be null; if given, it receives the record and the cause.
bool encodeLyt(const LytDocument& document, e2d::Data& out, std::string* error)
{
    out.clear();
    Encoder body(document.deferredBinding);
    body.writeSequences(document.sequences);
    body.out().writeSigned(document.autoPlaySequenceId);
    // The body is written in the order decodeLyt reads it: sequences, auto-play id, root node. All
    // of it must be done before the table is written below, as nodes may still add strings.
    body.writeNode(document.root, "0", 1);
    if (!body.out().ok())
    {
        if (error)
        {
            *error = body.error();
        }
        return false;
    }

    // A second stream puts the parts in file order: magic, version, deferred flag, string table,
    // then the finished body bytes.
    LytOutputStream file;
    file.writeBytes(kLytMagic, sizeof kLytMagic);
    file.writeUnsigned(kLytVersion);
    file.writeBool(document.deferredBinding);
    file.writeUnsigned(static_cast<uint32_t>(body.strings().size()));
    for (const std::string& text : body.strings())
    {
        file.writeString(text);
    }
    // The body can be appended unchanged because it refers to strings by index and not by file
    // offset, so the length of the table before it doesn't matter.
    file.writeBytes(body.out().bytes().data(), body.out().bytes().size());
    if (!file.ok())
    {
        if (error)
        {
            *error = "string table: " + file.error();
        }
        return false;
    }
    out.copy(file.bytes().data(), static_cast<int64_t>(file.bytes().size()));
    return true;
}

// Values holding different alternatives are unequal, even when their numbers match.
bool sameLytValue(const LytValue& a, const LytValue& b)
{
    return std::visit(SameValue(), a, b);
}

// Suits a check that encoding and decoding give back the same document: order counts in every
// list, and floats must match to the bit.
bool operator==(const LytDocument& a, const LytDocument& b)
{
    return a.deferredBinding == b.deferredBinding && a.autoPlaySequenceId == b.autoPlaySequenceId &&
           sameList(a.sequences, b.sequences, sameSequence) && sameNode(a.root, b.root);
}

} // namespace layoutreader
