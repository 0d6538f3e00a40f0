#include "ui/edit_list_freq.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "config/freq_list.h"
#include "ui/combo_selection.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/ok_cancel_buttons.h"

namespace {
constexpr QSize kTemplateSize(167, 131);  // dialog units
}

CEditListFreq::CEditListFreq(QWidget* parent)
    : QDialog(parent),
      frequencyEdit_(new QLineEdit(this)),
      descriptionEdit_(new QLineEdit(this)),
      typeCombo_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Edit"));
    ui::AssignControlId(*frequencyEdit_, kFrequencyEditId);
    ui::AssignControlId(*descriptionEdit_, kDescriptionEditId);
    ui::AssignControlId(*typeCombo_, kTypeComboId);
    typeCombo_->setEditable(false);  // a drop-down list: only the listed types can be chosen

    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Frequency:"), this), frequencyEdit_);
    form->addRow(new QLabel(QStringLiteral("Description:"), this), descriptionEdit_);
    form->addRow(new QLabel(QStringLiteral("Type:"), this), typeCombo_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(ui::MakeOkCancelRow(*this));
    ui::ResizeToDialogUnits(*this, kTemplateSize);
}

void CEditListFreq::OnInitDialog() {
    frequencyEdit_->setText(m_frequencyText);
    descriptionEdit_->setText(m_description);
    // The limit stops typing beyond 255 characters; a longer description that the entry already
    // had is kept whole (a line edit would otherwise cut it when the limit is set).
    descriptionEdit_->setMaxLength(std::max(static_cast<int>(kDescriptionLimit), static_cast<int>(m_description.size())));
    typeCombo_->clear();
    for (std::string_view type : config::kFreqListTypes)
        typeCombo_->addItem(QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())));
    ui::SelectComboIndex(*typeCombo_, m_typeIndex);
}

int CEditListFreq::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? ui::IDOK : ui::IDCANCEL;
}

void CEditListFreq::accept() {
    const int selected = ui::SelectedComboIndex(*typeCombo_);
    // Without the guard, index -1 would overwrite m_typeText with an empty string.
    if (selected >= 0) m_typeText = typeCombo_->itemText(selected);
    m_frequencyText = frequencyEdit_->text();
    m_description = descriptionEdit_->text();
    // Last, because it emits accepted(), and a connected slot may read the members.
    QDialog::accept();
}
