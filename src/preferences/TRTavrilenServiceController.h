#pragma once

#include "preferences/TRSettingsPane.h"

#include <functional>
#include <map>

class TRNotificationCenter;
class TRServiceBackView;
class TRServiceChooser;
class TRSettingsManager;

// The Account pane: the service chooser on the left and, on the right, the page of one upload
// destination in its frame. Every page is made once, hidden, with the pane; the frame's "Make
// default" button makes the shown service the default upload destination.
class TRTavrilenServiceController : public TRSettingsPane {
public:
    static constexpr int chooserWidth = 118;
    static constexpr int chooserWidthRussian = 138;

    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter* notifications = nullptr;
        // The page of a service; none gives the page that says it is not there yet.
        std::function<QWidget*(int service, QSize size, QWidget* parent)> makePage;
        bool russian = false;
    };

    TRTavrilenServiceController(Environment environment, QSize paneSize, QWidget* parent = nullptr);

    // Shows the current service's page afresh, on a later turn of the event loop.
    void restore() override;
    void restoreWithSelectedService(int service) override;
    // The configured marks of the chooser.
    void restoreTunes();

    int service() const { return m_service; }
    QWidget* pageForService(int service) const;
    TRServiceChooser* chooser() const { return m_chooser; }
    TRServiceBackView* frame() const { return m_frame; }
    // The title a service's page is shown under (numbers without a page show the maker's).
    static QString titleForService(int service);

private:
    void showCurrent();
    void makeDefault();
    int pageService() const;

    Environment m_env;
    TRServiceChooser* m_chooser;
    TRServiceBackView* m_frame;
    std::map<int, QWidget*> m_pages;
    int m_service;
};
