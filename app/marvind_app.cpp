#include "app/marvind_app.h"

#include "app/marvind_dlg.h"  // before Qt headers: see its note on "emit"

#include <QString>
#include <memory>

#include "app/prompter.h"

CMarvindApp theApp;

bool CMarvindApp::InitInstance(IRtlDevice& rtl, IPrompter& prompter) {
    if (!NetStartup()) {
        prompter.Info(nullptr, QString::fromLatin1(kMsgSocketsFailed));
        return false;
    }
    // The dialog is large (rings, decoders): it lives on the heap for the run.
    auto dialog = std::make_unique<CMarvindDlg>(rtl, prompter);
    dialog->DoModal();
    return false;
}
