/*
 * Shows a web page with a Close button over the key window. The constructor builds both views and
 * registers this object as page delegate and button target; load attaches them and starts the
 * request, and the button leads to action, which detaches them and sets the player running. A page
 * that fails to load is replaced by a short error page.
 */
#include "Classes/UI/WebViewController.h"

#include <string>

#include "Platform/UIKit/Application.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerInitialization.h"

namespace
{
// The description is text, never markup.
std::string EscapeForHTML(const char* const text)
{
    std::string escaped;
    // Each input character is handled once, so the & of an inserted entity is not escaped again:
    // a<b becomes a&lt;b.
    for (const char* c = text; *c != '\0'; ++c)
    {
        switch (*c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += *c;
            break;
        }
    }
    return escaped;
}

void CloseButtonAction(void* const target, UIButton*)
{
    // The void pointer must have been made from a WebViewController*, as the constructor does by
    // passing this.
    static_cast<WebViewController*>(target)->action();
}
} // namespace

WebViewController::WebViewController()
{
    // The page ends at 16 + 432 = 448, where the button starts, and the button ends at 480.
    m_webView = NewWithLabel<UIWebView>(MemoryLabel::Default, CGRect{{0.0, 16.0}, {320.0, 432.0}});
    m_webView->setWhiteBackground(true);
    m_webView->setScalesPageToFit(true);
    m_webView->setDelegate(this);

    m_closeButton =
        NewWithLabel<UIButton>(MemoryLabel::Default, UIButtonTypeSystem, CGRect{{0.0, 448.0}, {320.0, 32.0}});
    m_closeButton->setTitle("Close");
    m_closeButton->setClearBackground(true);
    m_closeButton->addTarget(this, CloseButtonAction, UIControlEventTouchUpInside);
}

WebViewController::~WebViewController()
{
    UIView::Destroy(m_webView);
    UIView::Destroy(m_closeButton);
}

void WebViewController::load(const char* const url)
{
    // Without a key window nothing is attached, but the status bar still appears and the request
    // still starts.
    if (UIWindow* const window = UIApplication::keyWindow())
    {
        window->addSubview(m_webView);
        window->addSubview(m_closeButton);
    }
    UIApplication::setStatusBarHidden(false);
    m_webView->loadRequest(url);
}

void WebViewController::action()
{
    // The views are only detached and live until the destructor, so load can show them again.
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
    UIApplication::setStatusBarHidden(true);
    SetPlayerPause(kPlayerRunning, true);
}

void WebViewController::webViewDidFailLoadWithError(UIWebView& webView, const char* const localizedDescription)
{
    const std::string page = "<html><center><font size=+5 color='red'>An error occurred:<br>" +
                             EscapeForHTML(localizedDescription != nullptr ? localizedDescription : "") +
                             "</font></center></html>";
    webView.loadHTMLString(page.c_str(), nullptr);
}
