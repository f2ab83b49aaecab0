/*
 * Records page requests and answers them through the callbacks. The load methods meet in
 * startLoad, which asks webViewShouldStartLoadWithRequest first and reports an accepted load as
 * failed before returning. Most requests mark the view as created through setupWebView, while
 * loadData, stopLoading and reload do nothing until that has happened.
 */
#include "platform/UIWebViewWrapper.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "platform/FileUtilsLinux.h"

#include <cctype>
#include <new>

namespace e2d {

UIWebViewWrapper* UIWebViewWrapper::webViewWrapper()
{
    auto* wrapper = new (std::nothrow) UIWebViewWrapper();
    if (wrapper)
        wrapper->autorelease();
    return wrapper;
}

UIWebViewWrapper::~UIWebViewWrapper()
{
    webView_.inSuperview = false;
}

// With resource path "/res", the base "my web" becomes "/res/my%20web/" and an empty base becomes
// "/res/". A base of "/web/" is kept as it is. Blanks are the one thing escaped.
std::string UIWebViewWrapper::fixBaseURL(const std::string& baseURL, const std::string& resourcePath)
{
    std::string fixed;
    if (!baseURL.empty() && baseURL[0] == '/')
    {
        fixed = baseURL;
    }
    else
    {
        fixed = resourcePath;
        if (fixed.empty() || fixed.back() != '/')
            fixed += '/';
        fixed += baseURL;
    }
    std::string escaped;
    for (char c : fixed)
    {
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    if (escaped.empty() || escaped.back() != '/')
        escaped += '/';
    return escaped;
}

std::string UIWebViewWrapper::schemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::string();
    for (size_t i = 0; i < colon; ++i)
    {
        // std::isalpha is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        const auto c = static_cast<unsigned char>(url[i]);
        // Digits and "+", "-", "." are accepted after the first character: "a1:x" gives "a1",
        // while "1a:x" and "/dir:x" give "".
        const bool allowed = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed)
            return std::string();
    }
    return url.substr(0, colon);
}

std::string UIWebViewWrapper::resourcePath() const
{
    // With another FileUtils type the cast gives null and the root is empty, so a relative base
    // "web" ends up as "/web/".
    if (auto* files = dynamic_cast<FileUtilsLinux*>(FileUtils::getInstance()))
        return files->getResourceRoot();
    return std::string();
}

void UIWebViewWrapper::setupWebView()
{
    created_ = true;
    // Shown over the GL view.
    webView_.inSuperview = true;
}

void UIWebViewWrapper::setVisible(bool visible)
{
    webView_.hidden = !visible;
}

void UIWebViewWrapper::setFrameWithX(float x, float y, float width, float height)
{
    setupWebView();
    const Rect frame(x, y, width, height);
    if (!webView_.frame.equals(frame))
        webView_.frame = frame;
}

void UIWebViewWrapper::loadData(const std::string& /*data*/, const std::string& /*mimeType*/,
                                const std::string& /*encoding*/, const std::string& baseURL)
{
    if (!created_)
        return;
    // The data itself is not recorded; the fixed base URL stands for the load in the list and the
    // callbacks.
    startLoad(fixBaseURL(baseURL, resourcePath()));
}

void UIWebViewWrapper::loadHTMLString(const std::string& /*html*/, const std::string& baseURL)
{
    setupWebView();
    startLoad(fixBaseURL(baseURL, resourcePath()));
}

void UIWebViewWrapper::loadUrl(const std::string& url)
{
    setupWebView();
    startLoad(url);
}

void UIWebViewWrapper::loadFile(const std::string& filePath)
{
    setupWebView();
    startLoad("file://" + filePath);
}

void UIWebViewWrapper::startLoad(const std::string& url)
{
    // Recorded before the decision, so refused loads and script calls appear in the list too.
    webView_.loads.push_back(url);
    if (!webViewShouldStartLoadWithRequest(url))
        return;
    // There is no web view to load into.
    log("UIWebViewWrapper: no web view on this platform; the load fails");
    // Runs inside the caller's load call, so didFailLoading can fire before loadUrl returns. An
    // empty URL is recorded but reports no failure.
    webViewDidFailLoadWithError(url);
}

void UIWebViewWrapper::stopLoading()
{
    if (created_)
        ++webView_.stops;
}

void UIWebViewWrapper::reload()
{
    if (created_)
        ++webView_.reloads;
}

void UIWebViewWrapper::evaluateJS(const std::string& script)
{
    setupWebView();
    webView_.scripts.push_back(script);
}

void UIWebViewWrapper::setScalesPageToFit(bool scales)
{
    setupWebView();
    webView_.scalesPageToFit = scales;
}

bool UIWebViewWrapper::webViewShouldStartLoadWithRequest(const std::string& url)
{
    // The empty check matters because schemeOf gives "" for a URL without a scheme, which would
    // otherwise match an unset scheme. A match ends the load even when no callback is set, and
    // shouldStartLoading is not asked. Letter case must agree.
    if (!jsScheme_.empty() && schemeOf(url) == jsScheme_)
    {
        // NOTE: an empty callback is checked before the call.
        if (onJsCallback)
            onJsCallback(url);
        return false;
    }
    if (!shouldStartLoading || url.empty())
        return true;
    return shouldStartLoading(url);
}

void UIWebViewWrapper::webViewDidFinishLoad(const std::string& url)
{
    if (didFinishLoading)
        didFinishLoading(url);
}

void UIWebViewWrapper::webViewDidFailLoadWithError(const std::string& failingURL)
{
    if (didFailLoading && !failingURL.empty())
        didFailLoading(failingURL);
}

} // namespace e2d
