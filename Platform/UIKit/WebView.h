#pragma once

#include <string>

#include "Platform/UIKit/Views.h"

// Buttons and web views as plain records: nothing is drawn or fetched. A web
// view keeps what it was asked to load; tests play its load's outcome.

// UIControlEventTouchUpInside.
constexpr int UIControlEventTouchUpInside = 64;
// UIButtonTypeSystem.
constexpr int UIButtonTypeSystem = 1;

class UIButton : public UIView
{
public:
    using Action = void (*)(void* target, UIButton* sender);

    UIButton(int buttonType, const CGRect& frame) : UIView(frame), m_ButtonType(buttonType) {}

    int buttonType() const { return m_ButtonType; }
    // The title of the normal state.
    const std::string& title() const { return m_Title; }
    void setTitle(const char* title) { m_Title = title; }
    bool hasClearBackground() const { return m_ClearBackground; }
    void setClearBackground(bool clear) { m_ClearBackground = clear; }

    // One target and action per button; a later call replaces it.
    void addTarget(void* target, Action action, int controlEvents);
    int actionControlEvents() const { return m_ControlEvents; }
    // Sends the action when events include the registered ones.
    void sendActionsForControlEvents(int controlEvents);

private:
    int m_ButtonType;
    std::string m_Title;
    bool m_ClearBackground = false;
    void* m_Target = nullptr;
    Action m_Action = nullptr;
    int m_ControlEvents = 0;
};

class UIWebView;

class UIWebViewDelegate
{
public:
    virtual ~UIWebViewDelegate() = default;
    virtual void webViewDidStartLoad(UIWebView& webView) = 0;
    virtual void webViewDidFinishLoad(UIWebView& webView) = 0;
    virtual void webViewDidFailLoadWithError(UIWebView& webView, const char* localizedDescription) = 0;
};

class UIWebView : public UIView
{
public:
    explicit UIWebView(const CGRect& frame) : UIView(frame) {}

    bool hasWhiteBackground() const { return m_WhiteBackground; }
    void setWhiteBackground(bool white) { m_WhiteBackground = white; }
    bool scalesPageToFit() const { return m_ScalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    UIWebViewDelegate* delegate() const { return m_Delegate; }
    void setDelegate(UIWebViewDelegate* delegate) { m_Delegate = delegate; }

    // What the view shows: the last request's URL, or the last HTML text
    // with its base URL (empty for none).
    void loadRequest(const char* url);
    void loadHTMLString(const char* html, const char* baseURL);
    const std::string& requestURL() const { return m_RequestURL; }
    const std::string& html() const { return m_HTML; }
    const std::string& baseURL() const { return m_BaseURL; }
    int loadCount() const { return m_LoadCount; }

    // The current load's outcome, told to the delegate (tests).
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad(const char* localizedDescription);

private:
    bool m_WhiteBackground = false;
    bool m_ScalesPageToFit = false;
    UIWebViewDelegate* m_Delegate = nullptr;
    std::string m_RequestURL;
    std::string m_HTML;
    std::string m_BaseURL;
    int m_LoadCount = 0;
};
