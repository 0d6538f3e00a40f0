// CAboutDlg: the About box (dialog 100).
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
public:
    static constexpr int kTemplateId = 100;
    static constexpr const char* kCaption = "About Marvind";
    static constexpr const char* kVersionText = "Marvind, Version " MARVIND_VERSION;

    explicit CAboutDlg(QWidget* parent = nullptr);
    // Runs the box modally; ui::IDOK when closed with OK.
    int DoModal();
};
