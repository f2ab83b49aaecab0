/*
 * Assembles layout documents in memory from the inside out and turns them into encoded bytes.
 * Properties and key frames go into nodes, nodes into parent nodes, and the root with its
 * sequences into a document, which is then encoded and, if asked, written to a temporary folder.
 * Timelines and sequences are tied together by id alone, so a test picks matching ids itself.
 */
#pragma once

#include "core/Data.h"
#include "layout-reader/LytDocument.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Small layout documents for the reader's tests, written through the codec's encoder.
namespace arbor::test::lyt {

using layoutreader::LytDocument;
using layoutreader::LytKeyframeRecord;
using layoutreader::LytNodeRecord;
using layoutreader::LytPropertyRecord;
using layoutreader::LytValue;
using layoutreader::PropertyType;

inline LytPropertyRecord prop(const std::string& name, PropertyType type, LytValue value, uint8_t platform = 0)
{
    LytPropertyRecord property;
    property.name = name;
    property.type = type;
    property.value = std::move(value);
    property.platform = platform;
    return property;
}

// The vectors are taken by value, so finish a child, its animate() calls included, before handing
// it to its parent: later changes to the caller's copy do not reach the tree.
inline LytNodeRecord node(const std::string& className, std::vector<LytPropertyRecord> properties = {},
                          std::vector<LytNodeRecord> children = {})
{
    LytNodeRecord record;
    record.className = className;
    record.properties = std::move(properties);
    record.children = std::move(children);
    return record;
}

// The node bound to a member of the document root (1) or the owner (2).
inline LytNodeRecord member(LytNodeRecord record, const std::string& name, uint32_t target = 1)
{
    record.memberTarget = target;
    record.memberName = name;
    return record;
}

inline LytKeyframeRecord key(float time, LytValue value, uint32_t easing = 1, float option = 0.0f)
{
    LytKeyframeRecord keyframe;
    keyframe.time = time;
    keyframe.value = std::move(value);
    keyframe.easing = easing;
    keyframe.option = option;
    return keyframe;
}

// One animated property of a node in a sequence.
inline void animate(LytNodeRecord& record, uint32_t sequenceId, const std::string& name, PropertyType type,
                    std::vector<LytKeyframeRecord> keyframes)
{
    layoutreader::LytAnimatedProperty property;
    property.name = name;
    property.type = type;
    property.keyframes = std::move(keyframes);
    // A node gets one timeline per sequence id. A second property for the same id joins the
    // timeline found here, and the early return keeps the property, already moved from, out of a
    // new timeline below.
    for (auto& timeline : record.timelines)
    {
        if (timeline.sequenceId == sequenceId)
        {
            timeline.properties.push_back(std::move(property));
            return;
        }
    }
    layoutreader::LytNodeTimeline timeline;
    timeline.sequenceId = sequenceId;
    timeline.properties.push_back(std::move(property));
    record.timelines.push_back(std::move(timeline));
}

inline layoutreader::LytSequenceRecord sequence(uint32_t id, const std::string& name, float duration,
                                                int32_t chained = -1)
{
    layoutreader::LytSequenceRecord record;
    record.id = id;
    record.name = name;
    record.duration = duration;
    record.chainedId = chained;
    return record;
}

inline LytDocument document(LytNodeRecord root, std::vector<layoutreader::LytSequenceRecord> sequences = {},
                            int32_t autoPlay = -1)
{
    LytDocument doc;
    doc.root = std::move(root);
    doc.sequences = std::move(sequences);
    doc.autoPlaySequenceId = autoPlay;
    return doc;
}

inline std::shared_ptr<e2d::Data> encode(const LytDocument& doc)
{
    auto data = std::make_shared<e2d::Data>();
    std::string error;
    // A failed encode fails the test with the encoder's message but does not stop it, so callers
    // still receive a non-null Data.
    EXPECT_TRUE(layoutreader::encodeLyt(doc, *data, &error)) << error;
    return data;
}

// Writes the document as relativePath (".lyti" included) under the folder.
inline void write(const TempFolder& folder, const std::string& relativePath, const LytDocument& doc)
{
    const std::shared_ptr<e2d::Data> data = encode(doc);
    // The length is passed explicitly because the encoded bytes may contain zeros, which would end
    // a C string early.
    folder.write(relativePath,
                 std::string(reinterpret_cast<const char*>(data->getBytes()), static_cast<size_t>(data->getSize())));
}

} // namespace arbor::test::lyt
