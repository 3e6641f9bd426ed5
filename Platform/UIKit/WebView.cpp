/*
 * Records a button's single action and a web view's latest load, and passes simulated events on to
 * the registered action or delegate.
 */
#include "Platform/UIKit/WebView.h"

void UIButton::addTarget(void* const target, const Action action, const int controlEvents)
{
    m_Target = target;
    m_Action = action;
    m_ControlEvents = controlEvents;
}

void UIButton::sendActionsForControlEvents(const int controlEvents)
{
    // The masks need one common bit: with 64 registered, 65 sends the action and 1 does not.
    if (m_Action == nullptr || (controlEvents & m_ControlEvents) == 0)
        return;
    m_Action(m_Target, this);
}

void UIWebView::loadRequest(const char* const url)
{
    m_RequestURL = url;
    // A request and an HTML text replace each other, so clearing the other kind leaves one current
    // source.
    m_HTML.clear();
    m_BaseURL.clear();
    ++m_LoadCount;
}

void UIWebView::loadHTMLString(const char* const html, const char* const baseURL)
{
    m_HTML = html;
    m_BaseURL = baseURL != nullptr ? baseURL : "";
    m_RequestURL.clear();
    ++m_LoadCount;
}

void UIWebView::didStartLoad()
{
    if (m_Delegate != nullptr)
        m_Delegate->webViewDidStartLoad(*this);
}

void UIWebView::didFinishLoad()
{
    if (m_Delegate != nullptr)
        m_Delegate->webViewDidFinishLoad(*this);
}

void UIWebView::didFailLoad(const char* const localizedDescription)
{
    if (m_Delegate != nullptr)
        m_Delegate->webViewDidFailLoadWithError(*this, localizedDescription);
}
