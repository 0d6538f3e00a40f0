/*
 * Edits a SoundSettings record through three combos whose text can also be typed. DoModal has
 * OnInitDialog rebuild the lists from m_settings, then blocks in exec; OK leads to accept, which
 * turns the combos back into list positions. Cancel does not reach accept, so m_settings stays
 * unchanged. Rates and channels are fixed lists, while the device names come from the record.
 */
#include "ui/sound_setting_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/combo_selection.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/ok_cancel_buttons.h"

namespace {
constexpr QSize kTemplateSize(310, 177);  // dialog units

// The sampling rates offered, in Hz, and the channel numbers.
const QStringList& SampleRateTexts() {
    // sampleRateIndex is a position in this list, so 96000 is 2; inserting or reordering entries
    // changes what an index means.
    static const QStringList texts = {QStringLiteral("44100"), QStringLiteral("48000"), QStringLiteral("96000"),
                                      QStringLiteral("192000")};
    return texts;
}
const QStringList& ChannelTexts() {
    static const QStringList texts = {QStringLiteral("1"), QStringLiteral("2")};
    return texts;
}
}  // namespace

CSoundSettingDialog::CSoundSettingDialog(QWidget* parent)
    : QDialog(parent), deviceCombo_(new QComboBox(this)), rateCombo_(new QComboBox(this)), channelCombo_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Sound Setting"));
    ui::AssignControlId(*deviceCombo_, kInputDeviceComboId);
    ui::AssignControlId(*rateCombo_, kSampleRateComboId);
    ui::AssignControlId(*channelCombo_, kInputChannelComboId);
    for (QComboBox* combo : {deviceCombo_, rateCombo_, channelCombo_}) ui::MakeDropDownWithEdit(*combo);

    auto* group = new QGroupBox(QStringLiteral("Sound Setting:"), this);
    auto* form = new QFormLayout(group);
    form->addRow(new QLabel(QStringLiteral("Input Device:"), group), deviceCombo_);
    form->addRow(new QLabel(QStringLiteral("Sampling Frequncy:"), group), rateCombo_);
    form->addRow(new QLabel(QStringLiteral("Input Channel:"), group), channelCombo_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addLayout(ui::MakeOkCancelRow(*this));
    // The minimum size hint depends on the layout, so this follows its construction.
    ui::ResizeToDialogUnits(*this, kTemplateSize);
}

void CSoundSettingDialog::OnInitDialog() {
    rateCombo_->clear();
    rateCombo_->addItems(SampleRateTexts());
    channelCombo_->clear();
    channelCombo_->addItems(ChannelTexts());
    // Filling an empty combo makes item 0 current, so the stored index is applied only afterwards.
    ui::SelectComboIndex(*channelCombo_, m_settings.inputChannelIndex);
    ui::SelectComboIndex(*rateCombo_, m_settings.sampleRateIndex);
    deviceCombo_->clear();
    // The count comes with the record; never read past its name array.
    const int names = std::clamp(m_settings.deviceNameCount, 0, SoundSettings::kMaxDeviceNames);
    // A count of 25 adds 20 names, and -3 adds none.
    for (int i = 0; i < names; ++i)
        deviceCombo_->addItem(QString::fromStdString(m_settings.deviceNames[static_cast<std::size_t>(i)]));
    // With three names, an index of 3 is out of range and leaves the edit field empty.
    ui::SelectComboIndex(*deviceCombo_, m_settings.inputDeviceIndex);
}

int CSoundSettingDialog::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? ui::IDOK : ui::IDCANCEL;
}

void CSoundSettingDialog::accept() {
    m_settings.inputChannelIndex = ui::SelectedComboIndex(*channelCombo_);
    m_settings.inputDeviceIndex = ui::SelectedComboIndex(*deviceCombo_);
    // Typing 48000 over 44100 yields 1 here; 50000 matches no item and yields -1.
    m_settings.sampleRateIndex = ui::SelectedComboIndex(*rateCombo_);
    QDialog::accept();
}
