/*
 * Builds a modal box with an icon, two lines of text and a default OK button side by side, and
 * reports how it was closed as a control id.
 */
#include "app/about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_ids.h"
#include "app/icons.h"
#include "ui/control_ids.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* icon = new QLabel(this);
    icon->setPixmap(app::MakeIcon(app::icon::kApp).pixmap(32, 32));
    auto* version = new QLabel(QString::fromLatin1(kVersionText), this);
    auto* second = new QLabel(QStringLiteral("Multi-mode radio receiver and decoder"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ui::AssignControlId(*ok, ui::IDOK);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The layouts start without a parent; addLayout and setLayout hand them over, so the dialog
    // ends up owning them.
    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(second);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    setLayout(top);
}

// Escape or closing the window makes exec() return Rejected, which becomes IDCANCEL.
int CAboutDlg::DoModal() { return exec() == QDialog::Accepted ? ui::IDOK : ui::IDCANCEL; }
