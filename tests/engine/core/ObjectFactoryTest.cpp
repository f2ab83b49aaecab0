/*
 * Checks how the shared factory maps a name to a creator function. Constructing an entry registers
 * it, a second one under a taken name changes nothing, and an unknown name gives null.
 */
#include "core/ObjectFactory.h"

#include "core/Ref.h"

#include <gtest/gtest.h>

using e2d::ObjectFactory;

namespace {

class First : public e2d::Ref
{
};

class Second : public e2d::Ref
{
};

e2d::Ref* makeFirst()
{
    return new First();
}

e2d::Ref* makeSecond()
{
    return new Second();
}

} // namespace

TEST(ObjectFactory, FirstRegistrationOfANameWins)
{
    {
        const ObjectFactory::TypeEntry first("ObjectFactoryTest.Twice", makeFirst);
        const ObjectFactory::TypeEntry second("ObjectFactoryTest.Twice", makeSecond);
    }
    // The factory keeps its own copy after the records are gone.
    const ObjectFactory::TypeEntry* entry = ObjectFactory::getInstance()->findType("ObjectFactoryTest.Twice");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, "ObjectFactoryTest.Twice");
    EXPECT_EQ(entry->creator, &makeFirst);
    // Only the plain function pointer was supplied, so the other kind of creator stays empty.
    EXPECT_FALSE(entry->creatorFunc);

    e2d::Ref* object = entry->creator();
    EXPECT_NE(dynamic_cast<First*>(object), nullptr);
    // The creator hands over the first reference, so the test has to release it.
    object->release();
}

TEST(ObjectFactory, UnknownNameHasNoEntry)
{
    EXPECT_EQ(ObjectFactory::getInstance()->findType("ObjectFactoryTest.Never"), nullptr);
}
