/*
 * Drives the one shared text input dispatcher through small delegates that write each call they
 * receive into a log. Constructing a delegate already enters it into the dispatcher's list,
 * attaching makes it the receiver of text, and destroying it takes it out of both roles. The tests
 * change the delegates' answers, call the dispatcher and compare the log, so the order of calls is
 * checked along with their presence. Because the dispatcher outlives each test, the local
 * delegates must be gone at the end of a test so that the next one starts with nobody attached.
 */
#include "core/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using e2d::IMEDispatcher;
using e2d::IMEKeyboardNotificationInfo;
using Log = std::vector<std::string>;

// A delegate that records what it is told into a shared log, as "A.didAttach".
class ImeProbe : public e2d::IMEDelegate
{
public:
    // The log is kept by reference and must outlive the probe, so the tests declare it first.
    // Several probes write to one log, which shows the order of calls between them.
    ImeProbe(Log& log, std::string name) : log_(log), name_(std::move(name)) {}

    // The answers given during negotiation. A test may change them between calls, for example
    // after the probe has attached.
    bool canAttach = true;
    bool canDetach = true;
    // Optional hooks that run after the probe has logged its own line, so that line is present
    // even when the hook destroys another delegate.
    std::function<void()> onDidDetach;
    std::function<void()> onWillShow;

protected:
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { log_.push_back(name_ + ".didAttach"); }
    void didDetachWithIME() override
    {
        log_.push_back(name_ + ".didDetach");
        if (onDidDetach)
            onDidDetach();
    }
    void insertText(const char* text, size_t length) override
    {
        // Takes exactly the given number of characters and does not look for a terminator.
        log_.push_back(name_ + ".insert:" + std::string(text, length));
    }
    void deleteBackward() override { log_.push_back(name_ + ".deleteBackward"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override
    {
        // The duration is logged in whole tenths, cut and not rounded: 0.25 becomes 2.5 and is
        // logged as 2.
        log_.push_back(name_ + ".willShow:" + std::to_string(static_cast<int>(info.duration * 10)));
        if (onWillShow)
            onWillShow();
    }
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override { log_.push_back(name_ + ".didShow"); }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { log_.push_back(name_ + ".willHide"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { log_.push_back(name_ + ".didHide"); }

private:
    Log& log_;
    std::string name_;
};

// Sends "x" and a backspace, so the log shows who has the keyboard.
void type(Log& log)
{
    // Earlier lines are lost here, so a caller must check or copy them before it types.
    log.clear();
    IMEDispatcher::getInstance()->dispatchInsertText("x", 1);
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
}

TEST(IMEDispatcher, AttachNegotiatesWithTheAttachedDelegate)
{
    struct Case
    {
        const char* name;
        bool aCanDetach;
        bool bCanAttach;
        bool attached;
        Log negotiation;
        Log typing;
    };
    // A refusal from either side must leave no trace: neither delegate is notified and A goes on
    // receiving the text.
    const Case kCases[] = {
        {"both agree", true, true, true, {"A.didDetach", "B.didAttach"}, {"B.insert:x", "B.deleteBackward"}},
        {"A refuses to detach", false, true, false, {}, {"A.insert:x", "A.deleteBackward"}},
        {"B refuses to attach", true, false, false, {}, {"A.insert:x", "A.deleteBackward"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Log log;
        ImeProbe a(log, "A");
        ImeProbe b(log, "B");
        ASSERT_TRUE(a.attachWithIME());
        // Set only after A has attached, so the answers affect just the attempt by B.
        a.canDetach = c.aCanDetach;
        b.canAttach = c.bCanAttach;
        log.clear();
        EXPECT_EQ(b.attachWithIME(), c.attached);
        EXPECT_EQ(log, c.negotiation);
        type(log);
        EXPECT_EQ(log, c.typing);
    }
}

TEST(IMEDispatcher, AttachWithoutAnAttachedDelegate)
{
    struct Case
    {
        const char* name;
        bool canAttach;
        Log expected;
    };
    const Case kCases[] = {
        {"willing", true, {"A.didAttach", "A.insert:x", "A.deleteBackward"}},
        // A delegate that will not attach never receives text.
        {"unwilling", false, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Log log;
        ImeProbe a(log, "A");
        a.canAttach = c.canAttach;
        const bool attached = a.attachWithIME();
        EXPECT_EQ(attached, c.canAttach);
        // Copied because type() clears the log, and the attach line must be compared together with
        // the typed ones.
        Log all = log;
        type(log);
        all.insert(all.end(), log.begin(), log.end());
        EXPECT_EQ(all, c.expected);
    }
}

TEST(IMEDispatcher, AttachingTheAttachedDelegateAgainDetachesAndAttachesIt)
{
    Log log;
    ImeProbe a(log, "A");
    ASSERT_TRUE(a.attachWithIME());
    log.clear();
    EXPECT_TRUE(a.attachWithIME());
    // The attached delegate is not a special case: it gets the same detach and attach calls as a
    // change between two delegates.
    EXPECT_EQ(log, (Log{"A.didDetach", "A.didAttach"}));
}

TEST(IMEDispatcher, DetachNeedsTheAttachedDelegatesConsent)
{
    Log log;
    ImeProbe a(log, "A");
    ImeProbe b(log, "B");
    ASSERT_TRUE(a.attachWithIME());
    log.clear();
    EXPECT_FALSE(b.detachWithIME()); // not attached
    a.canDetach = false;
    EXPECT_FALSE(a.detachWithIME());
    // Covers both refusals above: a failed detach notifies nobody.
    EXPECT_TRUE(log.empty());
    a.canDetach = true;
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_EQ(log, Log{"A.didDetach"});
    // With nobody attached, the text and the backspace are dropped and not passed to another
    // listed delegate such as B.
    type(log);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(IMEDispatcher::getInstance()->detachDelegateWithIME(nullptr));
}

TEST(IMEDispatcher, DestroyingTheAttachedDelegateLeavesNoneAttachedSilently)
{
    Log log;
    ImeProbe b(log, "B");
    {
        // The inner scope destroys A while it is still attached, with the log outside to be read
        // afterwards.
        ImeProbe a(log, "A");
        ASSERT_TRUE(a.attachWithIME());
        log.clear();
    }
    EXPECT_TRUE(log.empty());
    // Sending text now would reach a destroyed object if the dispatcher still held A.
    type(log);
    EXPECT_TRUE(log.empty());
    // The next attach has nobody to detach.
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(log, Log{"B.didAttach"});
}

TEST(IMEDispatcher, UnknownOrEmptyInputReachesNobody)
{
    Log log;
    ImeProbe a(log, "A");
    ASSERT_TRUE(a.attachWithIME());
    log.clear();
    IMEDispatcher* dispatcher = IMEDispatcher::getInstance();
    // A zero length and a null text are both dropped, even though the other argument looks usable.
    dispatcher->dispatchInsertText("abc", 0);
    dispatcher->dispatchInsertText(nullptr, 3);
    EXPECT_FALSE(dispatcher->attachDelegateWithIME(nullptr));
    dispatcher->addDelegate(nullptr);
    dispatcher->removeDelegate(nullptr);
    EXPECT_TRUE(log.empty());
    // A delegate taken out of the list cannot attach.
    ImeProbe b(log, "B");
    // Undoes the entry that the constructor of B made. The failed attach must also leave A as the
    // receiver, which the next text shows.
    dispatcher->removeDelegate(&b);
    EXPECT_FALSE(b.attachWithIME());
    dispatcher->dispatchInsertText("abc", 2);
    EXPECT_EQ(log, Log{"A.insert:ab"});
}

TEST(IMEDispatcher, KeyboardNotificationsReachEveryDelegateNewestFirst)
{
    Log log;
    ImeProbe a(log, "A");
    ImeProbe b(log, "B");
    ImeProbe c(log, "C");
    // Attaching B must not change the order: notifications go to attached and unattached delegates
    // alike, from the last constructed to the first.
    ASSERT_TRUE(b.attachWithIME());
    log.clear();
    IMEKeyboardNotificationInfo info;
    info.duration = 0.25f;
    IMEDispatcher* dispatcher = IMEDispatcher::getInstance();
    dispatcher->dispatchKeyboardWillShow(info);
    dispatcher->dispatchKeyboardDidShow(info);
    dispatcher->dispatchKeyboardWillHide(info);
    dispatcher->dispatchKeyboardDidHide(info);
    EXPECT_EQ(log, (Log{"C.willShow:2", "B.willShow:2", "A.willShow:2", "C.didShow", "B.didShow", "A.didShow",
                        "C.willHide", "B.willHide", "A.willHide", "C.didHide", "B.didHide", "A.didHide"}));
}

TEST(IMEDispatcher, DelegateDestroyedDuringANotificationIsNotToldAfterwards)
{
    Log log;
    ImeProbe a(log, "A");
    auto b = std::make_unique<ImeProbe>(log, "B");
    ImeProbe c(log, "C");
    // C is the newest and is told first, so B disappears after the round has begun but before its
    // own turn. A, which comes after B, must still be told.
    c.onWillShow = [&] { b.reset(); };
    IMEKeyboardNotificationInfo info;
    IMEDispatcher::getInstance()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(log, (Log{"C.willShow:0", "A.willShow:0"}));
}

TEST(IMEDispatcher, NewDelegateDestroyedByTheDetachingOneIsNotAttached)
{
    Log log;
    ImeProbe a(log, "A");
    auto b = std::make_unique<ImeProbe>(log, "B");
    // A plain pointer is kept because the hook empties b while the call on the object is still
    // running.
    ImeProbe* target = b.get();
    ASSERT_TRUE(a.attachWithIME());
    // The hook runs between the detaching of A and the attaching of B. The dispatcher has to
    // notice that B is gone before it calls it.
    a.onDidDetach = [&] { b.reset(); };
    log.clear();
    EXPECT_FALSE(target->attachWithIME());
    EXPECT_EQ(log, Log{"A.didDetach"});
    // A has already let go by then, so the failed attach leaves nobody attached and A does not get
    // the keyboard back.
    type(log);
    EXPECT_TRUE(log.empty());
}

} // namespace
