// Applying "settings.mvd" to the dialog at start and writing it back at close.
#include "app/marvind_dlg.h"  // first: see its note on "emit"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <algorithm>

#include "config/number_text.h"
#include "app/dialog_ids.h"
#include "platform/file_name_text.h"
#include "signal/net/receiver_address.h"
#include "ui/combo_selection.h"

using namespace app;

namespace {

// The offset falls as the slider rises: position 0 gives 120 and position 4 gives 120 - 5 * 4 =
// 100.
constexpr int kOffsetBaseDb = 120;
constexpr int kOffsetDbPerStep = 5;
// Upper bound for a stored source number. It relies on SoundCard being the last enumerator; a type
// added after it would be refused by LoadSettings.
constexpr int kSourceTypeLast = static_cast<int>(SourceType::SoundCard);

// The audio thread's volume gain for a slider position 0..20: 1 at the top, else 1 / (20 - p)^2.
double VolumeGain(int position) {
    // Keeps the divisor below from being zero. Position 19 also gives 1, position 10 gives 1 / 100
    // and position 0 gives 1 / 400.
    if (position >= CMarvindDlg::kSliderMax) return 1.0;
    const double d = CMarvindDlg::kSliderMax - position;
    return 1.0 / (d * d);
}

}  // namespace

void CMarvindDlg::LoadSettings() {
    const config::LoadedSettings loaded = config::LoadSettingsFile();
    settings_ = loaded.settings;
    const config::Settings& s = settings_;
    if (loaded.receiverAddressRefused) ShowMessage(NS_SOCKET::kBadReceiverAddressMessage);

    // The slider positions, the source and the mode are stored as numbers: anything outside what
    // the sliders and the tables hold falls back to the defaults' ranges.
    auto* volume = ControlAs<QSlider>(idc::kVolume);
    auto* range = ControlAs<QSlider>(idc::kRangeSlider);
    auto* offset = ControlAs<QSlider>(idc::kOffsetSlider);
    for (QSlider* slider : {volume, range, offset}) slider->setRange(0, kSliderMax);
    const int volumePosition = std::clamp(s.volumePosition, 0, kSliderMax);
    const int rangePosition = std::clamp(s.rangePosition, 0, kSliderMax);
    const int offsetPosition = std::clamp(s.offsetPosition, 0, kSliderMax);
    {
        const QSignalBlocker b1(volume), b2(range), b3(offset);
        volume->setValue(volumePosition);
        range->setValue(rangePosition);
        offset->setValue(offsetPosition);
    }

    m_squelchText = QString::fromStdString(config::FormatInt(s.squelchLevelDb));
    chain_->SetSquelch(s.squelchOn, s.squelchLevelDb);
    Control(idc::kSquelchLevel)->setEnabled(s.squelchOn);
    Control(idc::kSquelchSpin)->setEnabled(s.squelchOn);
    ControlAs<QCheckBox>(idc::kSquelchCheck)->setChecked(s.squelchOn);
    chain_->Audio().SetRecording(s.recordingOn);
    ControlAs<QCheckBox>(idc::kAudioRecord)->setChecked(s.recordingOn);

    m_frequencyText = QString::fromStdString(config::FormatFixed(s.frequencyHz / 1e6, 5, 4));
    m_stepText = QString::fromStdString(config::FormatFixed(s.stepMhz, 5, 4));

    const int source = static_cast<int>(s.sourceType);
    chain_->SetSource(source >= 0 && source <= kSourceTypeLast ? s.sourceType : config::Settings{}.sourceType);
    const int mode = static_cast<int>(s.mode);
    chain_->SetMode(mode >= 0 && mode < kRadioModeCount ? s.mode : config::Settings{}.mode);
    waterfallShown_ = s.waterfallShown != 0;
    listShown_ = s.listShown != 0;
    topPanelShown_ = s.topPanelShown != 0;
    audioInputIndex_ = s.audioInputIndex;
    audioOutputIndex_ = s.audioOutputIndex;
    chain_->SetRangeSliderPosition(rangePosition);

    m_ppmText = QString::fromStdString(config::FormatInt(s.ppmCorrection));
    m_filePath = QString::fromStdU16String(platform::FileNameText(s.filePath));
    chain_->SetFilePath(s.filePath);
    chain_->SetReceiverAddress(s.receiverAddress);
    chain_->Stream().SetFreqCorrection(s.ppmCorrection);
    chain_->Stream().SetTunerGain(s.tunerGainTenthsDb);
    chain_->Audio().SetVolume(VolumeGain(volumePosition));
    chain_->Graph().SetDbOffset(kOffsetBaseDb - kOffsetDbPerStep * offsetPosition);
    UpdateData(false);
}

void CMarvindDlg::SaveSettings() {
    UpdateData(true);
    config::Settings s = settings_;  // lines 20 and 21 are kept as they were loaded
    s.frequencyHz = config::SettingsFrequencyHz(config::ParseLeadingDouble(m_frequencyText.toStdString()));
    s.stepMhz = config::ParseLeadingDouble(m_stepText.toStdString());
    s.volumePosition = ControlAs<QSlider>(idc::kVolume)->value();
    s.sourceType = Source();
    s.mode = Mode();
    s.waterfallShown = waterfallShown_ ? 1 : 0;
    s.listShown = listShown_ ? 1 : 0;
    s.topPanelShown = topPanelShown_ ? 1 : 0;
    s.rangePosition = ControlAs<QSlider>(idc::kRangeSlider)->value();
    s.offsetPosition = ControlAs<QSlider>(idc::kOffsetSlider)->value();
    s.filePath = platform::FileNameBytes(m_filePath.toStdU16String());
    s.ppmCorrection = chain_->Stream().FreqCorrection();
    s.tunerGainTenthsDb = chain_->Stream().TunerGain();
    s.gainPosition = ControlAs<QSlider>(idc::kGainSlider)->value();
    s.audioInputIndex = ui::SelectedComboIndex(*ControlAs<QComboBox>(idc::kInputDevice));
    s.audioOutputIndex = ui::SelectedComboIndex(*ControlAs<QComboBox>(idc::kOutputDevice));
    s.squelchLevelDb = chain_->SquelchThreshold();
    s.squelchOn = chain_->SquelchOn();
    s.recordingOn = chain_->Audio().Recording();
    config::SaveSettingsFile(s);
}
