// marvind: the program. No arguments, no environment of its own; it runs in the working directory,
// where it keeps "settings.mvd" and "freqlist.mvd".
#include <QApplication>
#include <clocale>

#include "app/marvind_app.h"
#include "app/prompter.h"
#include "signal/sources/rtl_sdr_device.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // QApplication adopts the environment's locale; every number in a file, a command or a control
    // text is written and read with '.' as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    // The dialog ends the run itself when its window closes (message boxes shown before the window
    // opens must not end it).
    QApplication::setQuitOnLastWindowClosed(false);
    CRtlSdrDevice rtl;
    CQtPrompter prompter;
    theApp.InitInstance(rtl, prompter);
    return 0;
}
