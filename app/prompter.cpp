#include "app/prompter.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

void CQtPrompter::Info(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kMessageTitle), text, QMessageBox::Ok, parent);
    // With its only button as the escape button, a close request (the window manager's close box)
    // answers the box like OK.
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

std::optional<QString> CQtPrompter::ChooseOpenFile(QWidget* parent, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

int CQtPrompter::RunDialog(QDialog&, const std::function<int()>& doModal) { return doModal(); }
