#pragma once

#include "core/Director.h"
#include "layout-reader/LytReader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "scene/ActionManager.h"
#include "support/LytBuilder.h"
#include "support/MathPrinters.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace arbor::test {

// The headless Director (640 x 960) over temporary folders, with helpers to read documents and
// step the timelines at a fixed dt.
class LytReaderFixture : public e2d::test::SpriteFixture
{
protected:
    // Every tree read is kept until the test ends and then cleaned up as a caller removing it
    // from its parent would: a root whose timeline still runs is otherwise kept by the action
    // manager, which the nodes keep in turn.
    void TearDown() override
    {
        for (e2d::Node* root : readRoots_)
        {
            root->cleanup();
            root->release();
        }
        readRoots_.clear();
        SpriteFixture::TearDown();
    }

    e2d::Node* keep(e2d::Node* root)
    {
        if (root)
        {
            root->retain();
            readRoots_.push_back(root);
        }
        return root;
    }

    // Reads the document as data with a fresh reader over the library (the shared one by
    // default); the tree is autoreleased.
    e2d::Node* read(const layoutreader::LytDocument& doc, layoutreader::NodeLoaderLibrary* library = nullptr,
                    e2d::Ref* owner = nullptr, layoutreader::NodeLoaderListener* listener = nullptr)
    {
        auto* reader = makeReader(library, listener);
        e2d::Node* root = reader->readNodeGraphFromData(lyt::encode(doc), owner, director_->getWinSize());
        reader->release();
        return keep(root);
    }

    e2d::Node* readFile(const std::string& name, layoutreader::NodeLoaderLibrary* library = nullptr,
                        e2d::Ref* owner = nullptr, layoutreader::NodeLoaderListener* listener = nullptr)
    {
        auto* reader = makeReader(library, listener);
        e2d::Node* root = reader->readNodeGraphFromFile(name, owner, director_->getWinSize());
        reader->release();
        return keep(root);
    }

    // Everything the engine logged while the call ran.
    static std::string logOf(const std::function<void()>& call)
    {
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }

    // Steps every running action count times by dt seconds.
    void step(float dt, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            director_->getActionManager()->update(dt);
    }

private:
    std::vector<e2d::Node*> readRoots_; // retained

    static layoutreader::LytReader* makeReader(layoutreader::NodeLoaderLibrary* library,
                                               layoutreader::NodeLoaderListener* listener)
    {
        return new layoutreader::LytReader(library ? library : layoutreader::NodeLoaderLibrary::getInstance(), nullptr,
                                           nullptr, listener);
    }
};

} // namespace arbor::test
