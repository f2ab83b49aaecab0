/*
 * Checks how the web view wrapper completes base URLs, decides whether a load may start, and
 * reports failures. fixBaseURL is tested alone from a table; the other tests make a wrapper, set
 * its callbacks and call its methods directly. Those callbacks hold references to vectors local to
 * the test body, so they must not run after it ends.
 */
#include "platform/UIWebViewWrapper.h"

#include "core/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2d::UIWebViewWrapper;

class WebViewWrapperTest : public ::testing::Test
{
protected:
    void TearDown() override { e2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(WebViewWrapperTest, BaseURLIsFixedUnderTheBundle)
{
    struct Case
    {
        const char* name;
        const char* base;
        const char* fixed;
    };
    // The results end in exactly one slash whether or not the base had one. Only a base without a
    // leading slash gets the bundle path in front.
    const Case cases[] = {
        {"absolute stays", "/srv/www", "/srv/www/"},
        {"absolute with slash", "/srv/www/", "/srv/www/"},
        {"relative goes under the bundle", "html/help", "/bundle/res/html/help/"},
        {"empty is the bundle", "", "/bundle/res/"},
        {"blanks are escaped", "my pages", "/bundle/res/my%20pages/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIWebViewWrapper::fixBaseURL(c.base, "/bundle/res"), c.fixed);
    }
}

TEST_F(WebViewWrapperTest, JavascriptSchemeGoesToTheCallbackAndIsRefused)
{
    UIWebViewWrapper* wrapper = UIWebViewWrapper::webViewWrapper();
    std::vector<std::string> calls;
    wrapper->setJavascriptInterfaceScheme("arbor");
    // An empty callback is checked, never called.
    EXPECT_FALSE(wrapper->webViewShouldStartLoadWithRequest("arbor://close"));
    wrapper->onJsCallback = [&calls](const std::string& url) { calls.push_back("js:" + url); };
    EXPECT_FALSE(wrapper->webViewShouldStartLoadWithRequest("arbor://close"));
    // Without a decision callback every other load is allowed.
    EXPECT_TRUE(wrapper->webViewShouldStartLoadWithRequest("https://a.test/"));
    wrapper->shouldStartLoading = [&calls](const std::string& url) {
        calls.push_back("ask:" + url);
        return false;
    };
    EXPECT_FALSE(wrapper->webViewShouldStartLoadWithRequest("https://a.test/"));
    // Four calls leave two entries, because the first call of each kind ran before its callback
    // was set.
    EXPECT_EQ(calls, (std::vector<std::string>{"js:arbor://close", "ask:https://a.test/"}));
}

TEST_F(WebViewWrapperTest, LoadsAreRecordedAndReportFailure)
{
    UIWebViewWrapper* wrapper = UIWebViewWrapper::webViewWrapper();
    std::vector<std::string> failures;
    // Set before the first load, since failures are expected by the time the load calls have
    // returned.
    wrapper->didFailLoading = [&failures](const std::string& url) { failures.push_back(url); };
    // loadData needs a web view already.
    wrapper->loadData("<p>", "text/html", "utf-8", "/base");
    EXPECT_FALSE(wrapper->hasWebView());
    wrapper->loadUrl("https://a.test/page");
    EXPECT_TRUE(wrapper->hasWebView());
    EXPECT_TRUE(wrapper->getWebView().inSuperview);
    wrapper->loadHTMLString("<p>", "/srv/www");
    wrapper->shouldStartLoading = [](const std::string&) { return false; };
    wrapper->loadUrl("https://a.test/refused");
    // A refused load is still recorded. loadHTMLString records its fixed base URL, and the early
    // loadData left no entry.
    EXPECT_EQ(wrapper->getWebView().loads,
              (std::vector<std::string>{"https://a.test/page", "/srv/www/", "https://a.test/refused"}));
    // The refused URL is absent: a load that was not allowed to start does not count as failed.
    EXPECT_EQ(failures, (std::vector<std::string>{"https://a.test/page", "/srv/www/"}));
    wrapper->webViewDidFinishLoad("https://a.test/"); // no callback set: nothing happens
}

} // namespace
