#include "core/AutoreleasePool.h"
#include "core/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its destruction, so tests can see when and in which order objects die.
class Probe : public e2d::Ref
{
public:
    Probe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Probe() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

} // namespace

TEST(Ref, AutoreleasedObjectDiesAtPoolClearUnlessRetained)
{
    std::vector<std::string> log;
    auto* pool = e2d::PoolManager::getInstance()->getCurrentPool();
    auto* kept = new Probe(log, "kept");
    auto* dropped = new Probe(log, "dropped");
    kept->autorelease();
    dropped->autorelease();
    kept->retain();
    pool->clear();
    EXPECT_EQ(log, std::vector<std::string>{"dropped"});
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(log, (std::vector<std::string>{"dropped", "kept"}));
}
