/*
 * Drives the real panel window and its tray component over an in-memory mixer service. The tray
 * check is passed in as a lambda, so each test decides whether a tray exists, whatever the desktop
 * offers. Input is sent as Qt events or through HandleActivation, and results are read from the
 * widgets, the tray state and the service. Separate mixer handles opened by the helpers play the
 * part of other programs.
 */
#include "equalizer/audio_mixer.h"
#include "equalizer/systray.h"
#include "equalizer/uequaliza.h"
#include "platform/audio/memory/memory_mixer_service.h"
#include "platform/audio/mixer_device.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>

using namespace zudivada;
using namespace sx::audio;

namespace {

// Creates the one QApplication on first use and returns the same one afterwards. argc and argv are
// static because QApplication keeps referring to them, and the object is never deleted, so it
// outlasts every test.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "equalizer_tests";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class PanelWindowTests : public ::testing::Test {
protected:
    // Qt needs the application object before the first widget is constructed.
    void SetUp() override { App(); }
};

// Sets control number "control" of a destination's own line through a short-lived handle. ASSERT
// macros return from the function on failure, which is why this helper returns void.
void SetControlValue(MemoryMixerService& service, int destination, int control, uint32_t value)
{
    auto probe = service.OpenMixer(0);
    MixerLine line;
    ASSERT_TRUE(probe->DestinationLine(static_cast<uint32_t>(destination), line));
    std::vector<MixerControl> controls;
    ASSERT_TRUE(probe->LineControls(line.lineId, controls));
    ASSERT_TRUE(probe->SetControlValue(controls.at(static_cast<size_t>(control)).controlId, value));
}

// Reads a control back the same way. It returns a value, so it has to use EXPECT instead of ASSERT
// and carries on after a failure.
uint32_t ControlValue(MemoryMixerService& service, int destination, int control)
{
    auto probe = service.OpenMixer(0);
    MixerLine line;
    EXPECT_TRUE(probe->DestinationLine(static_cast<uint32_t>(destination), line));
    std::vector<MixerControl> controls;
    EXPECT_TRUE(probe->LineControls(line.lineId, controls));
    uint32_t value = 0;
    EXPECT_TRUE(probe->ControlValue(controls.at(static_cast<size_t>(control)).controlId, value));
    return value;
}

} // namespace

TEST_F(PanelWindowTests, StartsAsNormalWindowWithoutTrayReadsDevicesAndClosesOnEscape)
{
    MemoryMixerService service;
    {
        // With no tray reported, StartMinimised has to leave the form visible as an ordinary
        // window.
        TForm_zudivada form(service, [] { return false; });
        QSignalSpy closed(&form, &TForm_zudivada::closed);
        form.StartMinimised();

        ASSERT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Darevizizod Solvetrix"));
        EXPECT_EQ(form.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center())
            << "centred on the screen";
        EXPECT_FALSE(form.Systray1()->Shown());
        EXPECT_EQ(form.VolumeBar(VolumeSource::Wave)->value(), -12);
        EXPECT_TRUE(form.VolumeBar(VolumeSource::Line)->isEnabled());
        auto* bass = form.findChild<QSlider*>("TrackBar39");
        ASSERT_NE(bass, nullptr);
        EXPECT_TRUE(bass->isEnabled());
        EXPECT_EQ(bass->value(), -8);

        // Bars run from 0 at the bottom to -15 at the top, so -15 is full volume.
        form.VolumeBar(VolumeSource::Master)->setValue(-15);
        uint32_t word = 0;
        ASSERT_TRUE(service.AuxVolume(5, word));
        // High half 15 * 4096 = 61440, low half 61440 - 2 = 61438: both channels full at centre
        // balance.
        EXPECT_EQ(word, 15u * 4096u * 65536u + 15u * 4096u - 2u);
        EXPECT_TRUE(form.VolumeBar(VolumeSource::Master)->toolTip().endsWith("100%"));
        form.BalanceBar(VolumeSource::Master)->setValue(11);
        ASSERT_TRUE(service.AuxVolume(5, word));
        // Balance 11 is the far end: the low half drops to factor 1, from 15 * 12 / 100 cut to a
        // whole number, giving 4094. The high half keeps 61440.
        EXPECT_EQ(word, 15u * 4096u * 65536u + 1u * 4096u - 2u);

        bass->setValue(-15);
        // Each tone step is worth 4000, so 15 steps give 60000. Control 2 of destination 0 is the
        // bass control.
        EXPECT_EQ(ControlValue(service, 0, 2), 60000u);

        // Escape closes the panel whichever bar has the focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to a slider rather than the form, so the key has to find its way from the child to
        // the panel.
        QApplication::sendEvent(bass, &escape);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.Logic().Mixer(), nullptr);
        // The helper's handles closed when it returned, so a count above 0 would mean the panel
        // still holds the device.
        EXPECT_EQ(service.OpenCount(0), 0);
    }
}

TEST_F(PanelWindowTests, MissingToneControlsDisableTheToneBars)
{
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    // Keeps the volume and mute controls and cuts off bass and treble, which follow them at
    // indexes 2 and 3.
    setup.mixers[0].destinations[0].controls.resize(2);
    MemoryMixerService service(setup);
    TForm_zudivada form(service, [] { return false; });
    form.show();

    EXPECT_FALSE(form.findChild<QSlider*>("TrackBar38")->isEnabled());
    EXPECT_FALSE(form.findChild<QSlider*>("TrackBar39")->isEnabled());
    form.close();
}

TEST_F(PanelWindowTests, WithoutTrayTheBottomPanelMinimisesInsteadOfHiding)
{
    MemoryMixerService service;
    TForm_zudivada form(service, [] { return false; });
    form.StartMinimised();
    auto* panel = form.findChild<QWidget*>("Panel1");
    ASSERT_NE(panel, nullptr);

    // The release alone, without a press before it, is what triggers the panel.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &release);

    EXPECT_FALSE(form.Systray1()->Shown());
    EXPECT_TRUE(form.isMinimized());
    // Qt counts a minimised window as visible; only a hidden one is not.
    EXPECT_TRUE(form.isVisible()) << "without a tray the window keeps its task-bar entry";
    form.close();
}

TEST_F(PanelWindowTests, WithTrayThePanelLivesInTheTrayUntilDoubleClicked)
{
    MemoryMixerService service;
    TForm_zudivada form(service, [] { return true; });
    TSystray& tray = *form.Systray1();
    form.StartMinimised();

    EXPECT_TRUE(tray.Shown());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(tray.Hint(), QString::fromUtf8("Solvetrix Darevizizod"));
    ASSERT_NE(tray.PopupMenu(), nullptr);
    EXPECT_EQ(tray.PopupMenu()->actions().value(0)->text(), QString::fromUtf8("Desligar Darevizizod"));

    // Bass moved elsewhere while the panel was in the tray: coming out reads it again.
    auto* bass = form.findChild<QSlider*>("TrackBar39");
    tray.HandleActivation(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(tray.Shown());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(bass->value(), -8);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    // This time the click goes to the label, which must act like the panel it belongs to.
    QApplication::sendEvent(form.findChild<QWidget*>("RxLabel1"), &release);
    ASSERT_TRUE(tray.Shown()) << "the bottom panel sends the panel to the tray";
    EXPECT_FALSE(form.isVisible());
    // Written through another handle while the form is hidden. 12000 / 4000 = 3 steps, so the bar
    // must show -3 after the restore.
    SetControlValue(service, 0, 2, 12000);
    tray.HandleActivation(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(bass->value(), -3);

    // Disabling while minimised brings the window back and removes the icon.
    tray.ApplicationMinimized();
    ASSERT_TRUE(tray.Shown());
    tray.SetEnabled(false);
    EXPECT_FALSE(tray.Shown());
    // The form comes back minimised, which still counts as visible.
    EXPECT_TRUE(form.isVisible());

    // A disabled component ignores clicks; enabling while minimised adds the icon again.
    tray.HandleActivation(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(tray.Shown());
    // minimised_ stayed true through the disabling, so enabling puts the icon up and hides the
    // form without a new minimise event.
    tray.SetEnabled(true);
    EXPECT_TRUE(tray.Shown());
    EXPECT_FALSE(form.isVisible());

    QSignalSpy closed(&form, &TForm_zudivada::closed);
    // The form is hidden in the tray at this point, and the menu entry must still produce exactly
    // one closed signal.
    tray.PopupMenu()->actions().value(0)->trigger();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PanelWindowTests, TheTipKeepsAtMost63CharactersOfTheHint)
{
    QWidget form;
    // Declared after the form, so it is destroyed first; the other way round, the form as its
    // parent would try to delete an object on the stack.
    TSystray tray(&form, [] { return true; });
    tray.SetHint(QString(70, QChar('a')));
    // The icon object does not exist until the first Add, so it can be looked up only after this
    // call.
    tray.ApplicationMinimized();
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QString(63, QChar('a')));
    // Changing the hint while the icon is shown must update the tip at once, without another
    // minimise.
    tray.SetHint(QString::fromUtf8("Solvetrix Darevizizod"));
    EXPECT_EQ(icon->toolTip(), QString::fromUtf8("Solvetrix Darevizizod"));
    EXPECT_EQ(tray.Hint(), QString::fromUtf8("Solvetrix Darevizizod"));
}

TEST_F(PanelWindowTests, ClicksGoToTheirHandlers)
{
    QWidget form;
    TSystray tray(&form, [] { return true; });
    int left = 0, right = 0, dbl = 0;
    // Replacing the handlers removes the default actions, so no menu opens and no form is restored
    // here.
    tray.OnLeftClick = [&] { ++left; };
    tray.OnRightClick = [&] { ++right; };
    tray.OnDblClick = [&] { ++dbl; };

    tray.HandleActivation(QSystemTrayIcon::Trigger);
    tray.HandleActivation(QSystemTrayIcon::Context);
    tray.HandleActivation(QSystemTrayIcon::Context);
    tray.HandleActivation(QSystemTrayIcon::DoubleClick);
    // A middle click has no handler and must leave all three counters alone.
    tray.HandleActivation(QSystemTrayIcon::MiddleClick);

    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(dbl, 1);
}
