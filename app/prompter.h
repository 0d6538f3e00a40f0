// The modal interactions of the main dialog: message boxes, the file-open dialog and the small
// modal dialogs. They go through this interface so that tests answer them without a modal loop;
// the program uses CQtPrompter.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

class IPrompter {
public:
    virtual ~IPrompter() = default;
    // A message box with an OK button.
    virtual void Info(QWidget* parent, const QString& text) = 0;
    // A file-open dialog; the chosen path, or nothing when cancelled. filter is in Qt's form.
    virtual std::optional<QString> ChooseOpenFile(QWidget* parent, const QString& filter) = 0;
    // Runs a small modal dialog; doModal is its own modal run (returns ui::IDOK or ui::IDCANCEL).
    virtual int RunDialog(QDialog& dialog, const std::function<int()>& doModal) = 0;
};

// Real windows: a top-level QMessageBox titled "Marvind" with one OK button (which a close request
// also answers), QFileDialog, and the dialog's own modal run.
class CQtPrompter : public IPrompter {
public:
    static constexpr const char* kMessageTitle = "Marvind";

    void Info(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseOpenFile(QWidget* parent, const QString& filter) override;
    int RunDialog(QDialog& dialog, const std::function<int()>& doModal) override;
};
