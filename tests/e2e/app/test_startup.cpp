// A first start of the program: no settings file and no receiver. The user is told that no
// receiver was found, the main window opens, a picture of it is kept, and closing it writes the
// settings file with exactly the default values. Built against the real program and against the
// harness's stand-in (E2E_PROGRAM names the executable, E2E_ARTEFACT_PREFIX its pictures).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/settings_file.h"
#include "tests/e2e/app/program_fixture.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;
const std::string kPrefix = E2E_ARTEFACT_PREFIX;

bool IsMainWindow(const TopWindow& w) { return w.title == kMainWindowTitle && !w.dialog; }

using Startup = ProgramTest;

TEST_F(Startup, WithoutSettingsOrReceiverItReportsTheMissingDeviceThenOpensAndSavesTheDefaults) {
    ASSERT_FALSE(FileExists(WorkFile(config::kSettingsFileName)));
    ASSERT_TRUE(StartProgram(kProgram));

    // The message comes before the main window is shown.
    const auto box = WaitForAnyWindow();
    ASSERT_TRUE(box) << "no window within " << kWindowTimeout.count() << " ms";
    EXPECT_TRUE(box->dialog) << "the first window shown is the message box:\n" << Describe({*box});
    // The program's own message boxes carry its name; the text itself is not readable through X
    // and is checked in the in-process dialog tests.
    EXPECT_EQ(box->title, "Marvind") << Describe({*box});
    EXPECT_FALSE(IsMainWindow(*box));
    const auto shown = X().ShownWindows();
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), IsMainWindow))
        << "the main window waits for the message to be dismissed:\n" << Describe(shown);
    const auto boxPicture = X().CaptureDrawn(box->id, kDrawnColours, kPaintTimeout);
    ASSERT_TRUE(boxPicture);
    EXPECT_GE(boxPicture->DistinctColours(kDrawnColours), kDrawnColours) << "the message box is drawn";
    KeepPicture(*boxPicture, kPrefix + "no_rtl_device_message.png");

    // Dismissing it lets the main window open.
    ASSERT_TRUE(box->takesClose) << "the message box takes a close request";
    ASSERT_TRUE(X().RequestClose(box->id));
    ASSERT_TRUE(X().WaitUntilGone(box->id, kWindowTimeout)) << "the close request dismisses the message";
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main) << "no main window titled \"" << kMainWindowTitle << "\"";

    // The running window, kept as a build artefact.
    const auto picture = X().CaptureDrawn(main->id, kDrawnColours, kPaintTimeout);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, std::min(main->width, X().ScreenWidth() - std::max(main->x, 0)));
    EXPECT_GE(picture->DistinctColours(kDrawnColours), kDrawnColours) << "the main window is drawn";
    KeepPicture(*picture, kPrefix + "main_window.png");

    // The settings are written at close, not before.
    EXPECT_FALSE(FileExists(WorkFile(config::kSettingsFileName))) << "settings written before the close";
    const auto took = CloseAndWaitForExit(*main, kExitTimeout);
    ASSERT_TRUE(took) << "the program did not end within " << kExitTimeout.count() << " ms of the close request";
    EXPECT_EQ(Program().TermSignal(), 0) << Program().Describe();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();
    EXPECT_TRUE(Program().WaitForGroupGone(std::chrono::milliseconds(1000))) << "a process of the program's group outlived it";

    const std::string written = ReadBytes(WorkFile(config::kSettingsFileName));
    const std::string expected = config::FormatSettingsText(config::Settings{});
    EXPECT_EQ(Visible(written), Visible(expected)) << "settings.mvd holds exactly the defaults";
}

}  // namespace
}  // namespace e2e
