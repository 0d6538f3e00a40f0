// The main dialog's control handlers and the messages of its child windows.
#include "app/marvind_dlg.h"  // first: see its note on "emit"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "config/number_text.h"
#include "app/dialog_ids.h"
#include "app/icons.h"
#include "app/mode_items.h"
#include "app/prompter.h"
#include "graph/graph_geometry.h"
#include "platform/file_name_text.h"
#include "ui/control_ids.h"
#include "ui/sound_setting_dialog.h"
#include "ui/stanag4285_setting_dialog.h"

using namespace app;

namespace {

constexpr double kMinStepMHz = 0.00001;
constexpr double kMaxStepMHz = 10.0;
// The offset slider gives 120 - 5 * position, so position 20 means 20 dB.
constexpr int kOffsetBaseDb = 120;
constexpr int kOffsetDbPerStep = 5;
// Lower edge of the spectrum graph's y range with the range slider at 0. Each slider step lowers
// it by 5 dB, so position 6 gives -100, while the top stays at kGraphTopDb.
constexpr double kRangeBaseDb = -70.0;
constexpr double kRangeDbPerStep = 5.0;
constexpr double kGraphTopDb = 20.0;

// Both limits are themselves allowed. NaN and infinity are refused, so neither gets past a handler
// that checks here.
bool InRange(double mhz) {
    return std::isfinite(mhz) && mhz >= CMarvindDlg::kMinFrequencyMHz && mhz <= CMarvindDlg::kMaxFrequencyMHz;
}

QString Number(long long v) { return QString::number(v); }

}  // namespace

void CMarvindDlg::ModeCommand(RadioMode mode) {
    ResetModeView();
    CheckModeMenuItem(mode);
    SetMode(mode, 0.0);
    if (mode == RadioMode::Adsb) SetFrequency(kAdsbFrequencyMHz);
}

// Follows the pattern of ModeCommand, but shows the text box instead of a list table and goes
// through ApplyMode.
void CMarvindDlg::OnStanag4285() {
    ResetModeView();
    CheckAction(cmd::kStanag4285, true);
    Control(idc::kStanagText)->show();
    ApplyMode(RadioMode::Stanag4285);
}

void CMarvindDlg::OnSaveOutput() {
    // The print switch is read by the demodulation agent's thread at its next message.
    if (Mode() == RadioMode::Adsb) adsbDecoder_.TogglePrint();
    // The TETRA decoder log: an atomic switch that the decode thread reads per line.
    if (Mode() == RadioMode::Tetra) tetraDecoder_.SetSaveOutput(!tetraDecoder_.SaveOutput());
    // The MPT-1327 codeword and CLEAR log: likewise an atomic switch, read per codeword.
    if (Mode() == RadioMode::Mpt1327) mptDecoder_.SetSaveOutput(!mptDecoder_.SaveOutput());
    // The DMR data-burst log "DMRLog.txt": an atomic switch read per data burst.
    if (Mode() == RadioMode::Dmr) dmrDecoder_.ToggleSaveOutput();
}

void CMarvindDlg::AppendStanagText(std::string_view utf8) {
    // Decode thread: the text travels by value to the user-interface thread, which alone touches
    // the bound text; the copy into control 1051 happens at the next UpdateData(false). The decode
    // thread is stopped before the window goes, and a queued call for a destroyed window is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, piece = std::string(utf8)] {
            AppendStanagTextCapped(stanagText_, piece);
            m_stanagText = QString::fromStdString(stanagText_);
        },
        Qt::QueuedConnection);
}

void CMarvindDlg::OnStepSpin(bool up) {
    UpdateData(true);
    const double step = config::ParseLeadingDouble(m_stepText.toStdString());
    const double f = FrequencyTextMHz();
    const double next = up ? f + step : f - step;
    if (!InRange(next)) return;
    if (std::fabs(step) < kMinStepMHz || std::fabs(step) > kMaxStepMHz) {
        m_stepText = QStringLiteral("1.0");
        UpdateData(false);
        return;
    }
    m_frequencyText = QString::fromStdString(config::FormatFixed(next, 5, 3));
    UpdateData(false);
    SetFrequency(next);
}

void CMarvindDlg::OnApplyFrequency(int direction) {
    UpdateData(true);
    double step = config::ParseLeadingDouble(m_stepText.toStdString());
    if (direction < 0) step = -step;
    if (direction == 0) step = 0.0;
    double f = FrequencyTextMHz();
    if (!InRange(f)) return;
    f += step;
    // A step that leaves the tuning range (a huge step text, or the wheel at the band's edge) is
    // not tuned: it would overflow the device's Hz arithmetic or tune outside the band.
    if (!InRange(f)) return;
    chain_->Tune(f);
    SetMode(Mode(), 0.0);
    m_frequencyText = QString::fromStdString(config::FormatFixed(f, 5, 3));
    UpdateData(false);
    Control(idc::kPlay)->setFocus();
}

void CMarvindDlg::OnFreqEditBegin() { KillRefreshTimer(); }

// Serves all the sliders: the id picks both the control to read and the action, so it must be the
// id of a QSlider.
void CMarvindDlg::OnHScroll(int sliderId) {
    const int p = ControlAs<QSlider>(sliderId)->value();
    switch (sliderId) {
        case idc::kGainSlider: {
            // The slider position is an index into the gain table. An empty table refuses every
            // position.
            if (p < 0 || p >= static_cast<int>(tunerGains_.size())) return;  // no gain table
            const int gain = tunerGains_[static_cast<std::size_t>(p)];
            chain_->Stream().SetTunerGain(gain);
            m_gainLabel = Number(gain);
            UpdateData(false);
            break;
        }
        case idc::kVolume: {
            // Any position above 0 also lifts a mute that was set with the mute button.
            const bool mute = p == 0;
            chain_->Audio().SetMute(mute);
            SetButtonIcon(*ControlAs<QPushButton>(idc::kMute), mute ? icon::kMuted : icon::kSound);
            // The gain is one over the squared distance from the top: one step below gives 1, two
            // steps 0.25, three about 0.11. The top itself is handled apart because it would
            // divide by zero. Position 0 still gives a small gain, so silence there comes from the
            // mute above.
            const double d = kSliderMax - p;
            chain_->Audio().SetVolume(p >= kSliderMax ? 1.0 : 1.0 / (d * d));
            break;
        }
        case idc::kOffsetSlider: chain_->Graph().SetDbOffset(kOffsetBaseDb - kOffsetDbPerStep * p); break;
        case idc::kRangeSlider:
            chain_->SetRangeSliderPosition(p);
            spectrum_->SetYRange(kRangeBaseDb - kRangeDbPerStep * p, kGraphTopDb);
            break;
        default: break;
    }
}

void CMarvindDlg::OnMute() {
    // The state is read from the audio object, not from the button, because the volume slider
    // changes it too. The volume is left alone, so lifting the mute brings back the earlier level.
    const bool mute = !chain_->Audio().Mute();
    chain_->Audio().SetMute(mute);
    SetButtonIcon(*ControlAs<QPushButton>(idc::kMute), mute ? icon::kMuted : icon::kSound);
}

void CMarvindDlg::OnPpmSpin(bool up) {
    UpdateData(true);
    const long long x = static_cast<long long>(config::ParseLeadingInt(m_ppmText.toStdString())) + (up ? 1 : -1);
    if (x > kPpmLimit || x < -kPpmLimit) return;
    m_ppmText = Number(x);
    chain_->Stream().SetFreqCorrection(static_cast<int>(x));
    UpdateData(false);
}

void CMarvindDlg::OnSquelchSpin(bool up) {
    UpdateData(true);
    long long x = config::ParseLeadingInt(m_squelchText.toStdString());
    // The spectrum graph's full y range, as the range slider sets it.
    const double low = kRangeBaseDb - kRangeDbPerStep * ControlAs<QSlider>(idc::kRangeSlider)->value();
    if (up && static_cast<double>(x) < kGraphTopDb)
        ++x;
    else if (!up && static_cast<double>(x) > low)
        --x;
    else
        return;
    chain_->SetSquelch(chain_->SquelchOn(), static_cast<int>(x));
    m_squelchText = Number(x);
    UpdateData(false);
}

// The chain holds the true state. The check box and the two level controls are set from it, and
// the threshold is kept across switching.
void CMarvindDlg::OnSquelchCheck() {
    const bool on = !chain_->SquelchOn();
    chain_->SetSquelch(on, chain_->SquelchThreshold());
    ControlAs<QCheckBox>(idc::kSquelchCheck)->setChecked(on);
    Control(idc::kSquelchLevel)->setEnabled(on);
    Control(idc::kSquelchSpin)->setEnabled(on);
}

void CMarvindDlg::OnAudioRecord() {
    // Switching off finishes an open recording under the audio thread's lock.
    const bool on = !chain_->Audio().Recording();
    chain_->Audio().SetRecording(on);
    ControlAs<QCheckBox>(idc::kAudioRecord)->setChecked(on);
}

void CMarvindDlg::OnInputDevice(int index) {
    audioInputIndex_ = index;
    const int device = DeviceOfCombo(*ControlAs<QComboBox>(idc::kInputDevice));
    chain_->SetSoundInputDevice(device);
    // The capture stream is the stream agent's: it is swapped between two of its passes.
    CStreamAgent& stream = chain_->Stream();
    // There must be no return between Lock and Unlock, or the stream agent would stay blocked. The
    // old input is closed before the new one is opened, and a device that fails to open is not
    // started, which leaves the input stopped.
    stream.Lock();
    CMAudio& input = stream.SoundInput();
    if (input.IsRunning()) input.Close();
    if (input.OpenInput(device)) input.Start();
    stream.Unlock();
}

void CMarvindDlg::OnOutputDevice(int index) {
    audioOutputIndex_ = index;
    // The device is chosen first, so that OpenOutput works with the new choice.
    chain_->SetOutputDevice(DeviceOfCombo(*ControlAs<QComboBox>(idc::kOutputDevice)));
    chain_->Audio().OpenOutput();
}

void CMarvindDlg::OnChooseFile() {
    StopDecoding();
    ShowStoppedState();
    CStreamAgent& stream = chain_->Stream();
    stream.CloseSource();
    UpdateData(true);
    // The file dialog runs with no lock held: it has an event loop of its own, and a handler
    // reached from there may take the stream agent's lock.
    if (const std::optional<QString> chosen = prompter_.ChooseOpenFile(this, QString::fromLatin1(kWavFilter))) {
        m_filePath = *chosen;
        UpdateData(false);
    }
    chain_->SetFilePath(platform::FileNameBytes(m_filePath.toStdU16String()));
    stream.Lock();
    const int ok = stream.LoadWaveFileLocked();
    stream.Unlock();
    stream.DeliverMessages();  // the loader's messages, now that the lock is free
    UpdateData(false);
    if (ok) {
        chain_->SetSourceOpen(true);
        ShowRunningState();
        StartDecoding();
        ApplyMode(Mode());
    } else {
        // The old file was closed above: the source is no longer open.
        chain_->SetSourceOpen(false);
    }
}

void CMarvindDlg::OnRewindFile() { chain_->Stream().RewindFile(); }

void CMarvindDlg::OnClearList() {
    // The list starts again from row 0; for ADS-B the decoder's aircraft count starts again as well,
    // so every aircraft heard after this gets a new row.
    if (CModeListCtrl* list = ListOfMode(Mode())) list->DeleteAllItems();
    // Calls that change after the clear come back as new rows, not into rows that are gone.
    if (Mode() == RadioMode::Tetra) results_.tetra.ForgetListRows();
    if (Mode() == RadioMode::Adsb) {
        // Under the demodulation agent's lock, which its ADS-B step holds for a whole block: the
        // count starts again between two blocks, never inside one.
        std::lock_guard<platform::FairMutex> lock(chain_->Demod().Lock());
        results_.adsb.Restart();
    }
}

void CMarvindDlg::OnSoundSettings() {
    CSoundSettingDialog dialog(this);
    // The dialog works on a copy, so anything but OK leaves soundSettings_ as it was.
    SoundSettings settings = soundSettings_;
    const std::vector<AudioDeviceEntry> devices = CAudio::ListInputDevices();
    // The copy may still carry names from an earlier opening, so the count starts again at 0.
    // Devices beyond kSoundSettingsDeviceNames are left out, and slots past the count may hold old
    // names, so readers must go by the count.
    settings.deviceNameCount = 0;
    for (const AudioDeviceEntry& d : devices) {
        if (settings.deviceNameCount >= kSoundSettingsDeviceNames) break;
        settings.deviceNames[static_cast<std::size_t>(settings.deviceNameCount++)] = d.name;
    }
    dialog.m_settings = settings;
    if (prompter_.RunDialog(dialog, [&dialog] { return dialog.DoModal(); }) == ui::IDOK)
        soundSettings_ = dialog.m_settings;
}

void CMarvindDlg::OnStanagSettings() {
    CSTANAG4285SettingDialog dialog(this);
    dialog.m_settings = stanagSim_.Settings();
    if (prompter_.RunDialog(dialog, [&dialog] { return dialog.DoModal(); }) == ui::IDOK)
        stanagSim_.Settings() = dialog.m_settings;
}

void CMarvindDlg::OnBandwidth(int index) {
    chain_->Stream().SetNetBandwidth(index);
    // Every index other than 0 and 1 takes the third rate. The rate is set before ApplyMode so
    // that the mode is applied with the new value.
    chain_->SetWorkingSampleRate(index == 0   ? CStreamAgent::kNetRate500k
                                 : index == 1 ? CStreamAgent::kNetRate1M
                                              : CStreamAgent::kNetRateOther);
    ApplyMode(Mode());
    SetFrequency(0.0);
}

void CMarvindDlg::OnAttenuationSpin(bool up) {
    UpdateData(true);
    int a = config::ParseLeadingInt(m_attenuationText.toStdString());
    if (up && a < kAttenuationMax) {
        ++a;
        chain_->Stream().SetNetAttenuation(a);
    } else if (!up && a > 0) {
        --a;
        chain_->Stream().SetNetAttenuation(a);
    }
    m_attenuationText = Number(a);
    UpdateData(false);
}

void CMarvindDlg::OnWaterfallCheck() {
    // The flag is the real state and the check box follows it. It flips before LayoutPanes so that
    // the layout can use the new value.
    waterfallShown_ = !waterfallShown_;
    ControlAs<QCheckBox>(idc::kWaterfallCheck)->setChecked(waterfallShown_);
    LayoutPanes(0);
}

void CMarvindDlg::OnListCheck() {
    listShown_ = !listShown_;
    ControlAs<QCheckBox>(idc::kListCheck)->setChecked(listShown_);
    LayoutPanes(0);
}

// ---- messages of the child windows ----

void CMarvindDlg::OnGraphMessage(const NS_GRAPH::GraphMessage& message) {
    // The id tells which part of the message to read: click for channel selection and file
    // seeking, zoom for the two zoom messages.
    switch (message.id) {
        case NS_GRAPH::WM_SELECT_CHANNEL: OnSelectChannel(message.click.position); break;
        case NS_GRAPH::WM_SPECTRUM_ZOOM: OnSpectrumZoom(message.zoom); break;
        case NS_GRAPH::WM_WATERFALL_ZOOM: OnWaterfallZoom(message.zoom); break;
        case NS_GRAPH::WM_FILE_SEEK: OnFileSeek(message.click.position); break;
        default: break;
    }
}

void CMarvindDlg::OnSelectChannel(double frequencyMHz) {
    // ADS-B stays on its fixed frequency, and clicks are also ignored while the sound card is the
    // source.
    if (Mode() == RadioMode::Adsb || Source() == SourceType::SoundCard) return;
    if (!std::isfinite(frequencyMHz)) return;
    SetMode(Mode(), frequencyMHz);
}

// This handler and OnWaterfallZoom each pass the view to the other graph, which keeps both on the
// same frequency span. Fractional point positions are cut to whole indexes.
void CMarvindDlg::OnSpectrumZoom(const NS_GRAPH::GraphZoomInfo& z) {
    waterfall_->SetView(z.xMinimum, z.xMaximum, NS_GRAPH::TruncToInt(z.firstPoint), NS_GRAPH::TruncToInt(z.lastPoint));
}

void CMarvindDlg::OnWaterfallZoom(const NS_GRAPH::GraphZoomInfo& z) {
    spectrum_->SetView(z.xMinimum, z.xMaximum, NS_GRAPH::TruncToInt(z.firstPoint), NS_GRAPH::TruncToInt(z.lastPoint));
}

void CMarvindDlg::OnFileSeek(double fraction) {
    // A click left of the plot (or on its first column) gives a fraction below 0; the file source
    // plays such a seek, like any value outside 0..1, from the start.
    chain_->Stream().SeekFile(fraction);
}

void CMarvindDlg::OnCallSignWindow() {
    const bool show = !callSign_->isVisible();
    callSign_->setVisible(show);
    CheckAction(cmd::kCallSignWindow, show);
}

void CMarvindDlg::OnCallSignClosed() { CheckAction(cmd::kCallSignWindow, false); }
