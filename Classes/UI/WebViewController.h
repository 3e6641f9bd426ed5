#pragma once

#include "Platform/UIKit/WebView.h"

// A web page over the whole window with a Close button below it; closing it
// sets the engine running. Hidden until load, hidden again by Close, and can
// be loaded again. Main thread only.
class WebViewController : public UIWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Shows the page and the button in the key window, with the status bar.
    void load(const char* url);
    // The Close button's action.
    void action();

    UIWebView* webView() const { return m_webView; }
    UIButton* closeButton() const { return m_closeButton; }

    void webViewDidStartLoad(UIWebView&) override {}
    void webViewDidFinishLoad(UIWebView&) override {}
    // Shows the error page in place of the page.
    void webViewDidFailLoadWithError(UIWebView& webView, const char* localizedDescription) override;

private:
    UIWebView* m_webView;
    UIButton* m_closeButton;
};
