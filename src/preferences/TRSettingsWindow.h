#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QVariantAnimation;
class QToolButton;
class QVBoxLayout;
class TRSettingsPane;

// The one preferences window of the process. A row of toolbar buttons at its top switches
// between seven panes; the window shows one pane at a time and resizes around it, keeping its
// top edge and its horizontal centre. Closing only hides it; it keeps its pane.
class TRSettingsWindow : public QWidget {
public:
    // Pane tags (a button's tag is its pane's).
    enum Tag { General = 0, Appearance = 1, Hotkeys = 2, Account = 3, Feedback = 4, Advanced = 5, Fonts = 6 };
    static constexpr int paneCount = 7;
    static constexpr int paneHeight = 372;

    struct Environment {
        // Makes the pane of a tag at the given size; every pane is made once, with the window.
        std::function<TRSettingsPane*(int tag, QSize size, QWidget* parent)> makePane;
        // The product name of the titles.
        QString productName;
        // The system language is Russian: the panes are 30 points wider.
        bool russian = false;
        // The window lost focus or was closed: what waits to be written is written.
        std::function<void()> flushOnClose;
    };

    explicit TRSettingsWindow(Environment environment);

    // Shows the window at the pane it was left at; brings it to the front when already shown.
    void showWindow();
    // Switches to the pane of the tag and shows the window there.
    void showAt(int tag);
    // The accounts pane with that service's page, at once (never animated).
    void showAtAccountWithSelectedService(int service);
    // Hides the window (its close button and Ctrl+W do the same).
    void hideWindow();
    // Reloads the current pane from the settings.
    void restore();

    int currentTag() const { return m_currentTag; }
    TRSettingsPane* viewForTag(int tag) const;
    // The labels of the toolbar's buttons, in their order.
    static QString labelForTag(int tag, bool russian);
    // The toolbar's order of the panes.
    static const std::array<int, paneCount>& toolbarOrder();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchView(int tag);
    void applyAppearance();
    static QPalette darkPalette();
    void setTitle(const QString& text);
    void fitAroundCurrentPane();
    void fadeIn(QWidget* pane);
    // A tenth of a second, a second with Shift held.
    static int animationDuration();

    Environment m_env;
    std::array<TRSettingsPane*, paneCount> m_panes{};
    std::array<QToolButton*, paneCount> m_buttons{};
    QButtonGroup* m_group;
    QWidget* m_toolbar;
    QVBoxLayout* m_content;
    int m_currentTag = General;
    bool m_dark = false;
    // The glide to a pane's size while it runs; set for the next fit by showAt.
    QPointer<QVariantAnimation> m_resize;
    bool m_animateNextFit = false;
};
