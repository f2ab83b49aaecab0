#pragma once

#include "core/Ref.h"
#include "math/Rect.h"

#include <functional>
#include <string>
#include <vector>

// The web-page widget's platform half. This platform has no web view: the wrapper keeps a
// recording stand-in (what was loaded, shown, evaluated) and every load reports failure through
// `didFailLoading`, after the navigation decision has been made. Main thread only.

namespace e2d {

class UIWebViewWrapper : public Ref
{
public:
    // What the stand-in web view was asked to do.
    struct WebView
    {
        bool inSuperview = false;
        bool hidden = false;
        bool scalesPageToFit = false;
        Rect frame;
        std::vector<std::string> loads;   // URL texts, in order
        std::vector<std::string> scripts; // evaluated script texts
        int stops = 0;
        int reloads = 0;
    };

    std::function<bool(const std::string&)> shouldStartLoading;
    std::function<void(const std::string&)> didFinishLoading;
    std::function<void(const std::string&)> didFailLoading;
    std::function<void(const std::string&)> onJsCallback;

    // Autoreleased; no web view yet, empty callbacks.
    static UIWebViewWrapper* webViewWrapper();

    // Base URL fix: a text not starting with "/" goes under `resourcePath`; blanks become
    // "%20"; a "/" ends it.
    static std::string fixBaseURL(const std::string& baseURL, const std::string& resourcePath);
    // The URL's scheme ("http"), or "" when it has none.
    static std::string schemeOf(const std::string& url);

    void setupWebView();
    bool hasWebView() const { return created_; }
    const WebView& getWebView() const { return webView_; }

    void setVisible(bool visible);
    void setFrameWithX(float x, float y, float width, float height);
    void setJavascriptInterfaceScheme(const std::string& scheme) { jsScheme_ = scheme; }
    const std::string& getJavascriptInterfaceScheme() const { return jsScheme_; }

    // Needs a web view already (does not make one).
    void loadData(const std::string& data, const std::string& mimeType, const std::string& encoding,
                  const std::string& baseURL);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void loadUrl(const std::string& url);
    void loadFile(const std::string& filePath);
    void stopLoading();
    void reload();
    bool canGoBack() const { return false; }
    bool canGoForward() const { return false; }
    void goBack() {}
    void goForward() {}
    void evaluateJS(const std::string& script);
    void setScalesPageToFit(bool scales);

    // The web view's delegate.
    bool webViewShouldStartLoadWithRequest(const std::string& url);
    void webViewDidFinishLoad(const std::string& url);
    void webViewDidFailLoadWithError(const std::string& failingURL);

    ~UIWebViewWrapper() override;

private:
    UIWebViewWrapper() = default;
    void startLoad(const std::string& url);
    std::string resourcePath() const;

    bool created_ = false;
    WebView webView_;
    std::string jsScheme_;
};

} // namespace e2d
