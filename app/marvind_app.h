// CMarvindApp: the application object. It builds the main dialog, runs it until it closes and then
// lets the process end. The program's single instance is theApp.
#pragma once

class IRtlDevice;
class IPrompter;

class CMarvindApp {
public:
    static constexpr int kRestartManagerFlags = 1;  // restart only; nothing else is asked of a session manager
    static constexpr const char* kMsgSocketsFailed = "Windows sockets initialization failed.";

    CMarvindApp() = default;

    // Builds the dialog on the receiver and the prompter, runs it until it closes; always false,
    // so the program ends when it returns. Needs the QApplication.
    bool InitInstance(IRtlDevice& rtl, IPrompter& prompter);

    // The socket layer's start. POSIX sockets need none, so it always succeeds.
    static bool NetStartup() { return true; }

    int restartManagerSupport = kRestartManagerFlags;
};

extern CMarvindApp theApp;
