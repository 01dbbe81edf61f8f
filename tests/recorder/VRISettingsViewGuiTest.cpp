// The recorder's settings panel on the screen: its help icon opens the guide only when clicked
// while the pointer is over it, and its colours follow the desktop's appearance.

#include "recorder/VRISettingsBubble.h"
#include "recorder/VRISettingsView.h"
#include "recorder/aboutView.h"
#include "settings/TRVideoSettingItem.h"
#include "support/EventWaits.h"
#include "support/FakeCaptureDevices.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {
class SettingsViewTest : public ::testing::Test {
protected:
    ~SettingsViewTest() override { QApplication::setPalette(m_palette); }

    QPalette m_palette = QApplication::palette();
    std::shared_ptr<TRVideoSettingItem> m_video = std::make_shared<TRVideoSettingItem>(QStringLiteral("Video"));
    tavrilen::test::FakeCaptureDevices m_devices;
    VRISettingsModel m_model{[this] { return m_video; }, m_devices, [] {}};
    int m_guides = 0;
    VRISettingsView m_view{m_model, [](const QString&) {}, [this] { ++m_guides; }};
};

void click(QWidget* widget)
{
    const QPointF at(6, 6);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

void hover(QWidget* widget, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(6, 6), widget->mapTo(widget->window(), QPointF(6, 6)),
                          widget->mapToGlobal(QPointF(6, 6)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}
} // namespace

TEST_F(SettingsViewTest, TheHelpIconOpensTheGuideOnlyWhenClickedWhileHovered)
{
    m_view.showBelowPoint(QPoint(400, 100));
    auto* help = m_view.findChild<aboutView*>(QStringLiteral("aboutView"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return help->isVisible(); }));
    EXPECT_EQ(help->toolTip(), QStringLiteral("Audio recording guide"));
    EXPECT_EQ(help->size(), QSize(12, 12));

    click(help);
    EXPECT_EQ(m_guides, 0) << "a click without the pointer over the icon opens nothing";

    hover(help, true);
    EXPECT_TRUE(help->isHovered());
    click(help);
    EXPECT_EQ(m_guides, 1);

    hover(help, false);
    EXPECT_FALSE(help->isHovered());
    click(help);
    EXPECT_EQ(m_guides, 1);
}

TEST_F(SettingsViewTest, ThePanelTakesTheDarkOrLightColoursOfTheDesktopAtEveryShow)
{
    struct Case {
        QColor window;
        bool dark;
    };
    for (const Case& c : {Case{QColor(0x20, 0x20, 0x20), true}, Case{QColor(0xef, 0xef, 0xef), false}}) {
        QPalette desktop = m_palette;
        desktop.setColor(QPalette::Window, c.window);
        QApplication::setPalette(desktop);
        m_view.hide();
        m_view.showBelowPoint(QPoint(400, 100));
        const VRISettingsBubble::Colours expected = VRISettingsBubble::colours(c.dark);
        const QImage picture = m_view.grab().toImage();
        // Inside the outline, below the pointer and left of the controls.
        EXPECT_EQ(QColor(picture.pixel(4, picture.height() / 2)), expected.fill) << c.dark;
        EXPECT_EQ(m_view.palette().color(QPalette::WindowText), expected.text) << c.dark;
    }
}
