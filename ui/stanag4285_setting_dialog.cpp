/*
 * Lets the user choose a bit rate and an interleaver from fixed lists or by typing an entry.
 * OnInitDialog loads the positions in m_settings into the combos, exec runs the dialog, and accept
 * writes the positions back on OK. Cancel leaves m_settings as it was.
 */
#include "ui/stanag4285_setting_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/combo_selection.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/ok_cancel_buttons.h"

namespace {
constexpr QSize kTemplateSize(310, 177);  // dialog units

// Bit rates in bit/s, and the interleaver lengths (index 1 is the long interleaver).
const QStringList& BitRateTexts() {
    // bitRateIndex counts along this list, so 1200 is 4, and the order must stay in step with code
    // that reads the index.
    static const QStringList texts = {QStringLiteral("75"),   QStringLiteral("150"),  QStringLiteral("300"),
                                      QStringLiteral("600"),  QStringLiteral("1200"), QStringLiteral("2400"),
                                      QStringLiteral("3600")};
    return texts;
}
const QStringList& InterleaveTexts() {
    static const QStringList texts = {QStringLiteral("short"), QStringLiteral("long")};
    return texts;
}
}  // namespace

CSTANAG4285SettingDialog::CSTANAG4285SettingDialog(QWidget* parent)
    : QDialog(parent), bitRateCombo_(new QComboBox(this)), interleaveCombo_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("STANAG4285 Setting:"));
    ui::AssignControlId(*bitRateCombo_, kBitRateComboId);
    ui::AssignControlId(*interleaveCombo_, kInterleaveComboId);
    // With an edit field the text may match no item, which accept then stores as -1.
    for (QComboBox* combo : {bitRateCombo_, interleaveCombo_}) ui::MakeDropDownWithEdit(*combo);

    auto* group = new QGroupBox(QStringLiteral("Stanag4285 Setting:"), this);
    auto* form = new QFormLayout(group);
    form->addRow(new QLabel(QStringLiteral("Bitrate:"), group), bitRateCombo_);
    form->addRow(new QLabel(QStringLiteral("Interleave:"), group), interleaveCombo_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addLayout(ui::MakeOkCancelRow(*this));
    ui::ResizeToDialogUnits(*this, kTemplateSize);
}

void CSTANAG4285SettingDialog::OnInitDialog() {
    // A second run starts from an empty list; appending would give each rate two positions.
    bitRateCombo_->clear();
    bitRateCombo_->addItems(BitRateTexts());
    interleaveCombo_->clear();
    interleaveCombo_->addItems(InterleaveTexts());
    // Follows the filling, because an index is checked against the items present: on an empty
    // combo even 0 would select nothing.
    ui::SelectComboIndex(*bitRateCombo_, m_settings.bitRateIndex);
    ui::SelectComboIndex(*interleaveCombo_, m_settings.interleaverIndex);
}

int CSTANAG4285SettingDialog::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? ui::IDOK : ui::IDCANCEL;
}

void CSTANAG4285SettingDialog::accept() {
    // Typing 2400 over 75 gives 5, while 9600 gives -1.
    m_settings.bitRateIndex = ui::SelectedComboIndex(*bitRateCombo_);
    m_settings.interleaverIndex = ui::SelectedComboIndex(*interleaveCombo_);
    QDialog::accept();
}
