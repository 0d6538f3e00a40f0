// Source, mode and run control: the dialog's side of opening a source, starting and stopping,
// setting and applying a mode, the RTL-SDR rate switch and tuning. The signal chain does the
// signal-path work; the dialog adds menus, tiles, faces and the channel band on the graph.
#include "app/marvind_dlg.h"  // first: see its note on "emit"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "config/number_text.h"
#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "app/icons.h"
#include "app/mode_items.h"
#include "graph/graph_geometry.h"
#include "signal/core/mode_table.h"

using namespace app;

namespace {

bool InTuningRange(double mhz) {
    return std::isfinite(mhz) && mhz >= CMarvindDlg::kMinFrequencyMHz && mhz <= CMarvindDlg::kMaxFrequencyMHz;
}

}  // namespace

double CMarvindDlg::FrequencyTextMHz() const { return config::ParseLeadingDouble(m_frequencyText.toStdString()); }

int CMarvindDlg::OpenSource(SourceType type) {
    ShowStoppedState();
    UpdateData(true);  // the path field as it stands
    replaced_ = false;
    const int ok = chain_->OpenSource(type);
    ApplyReplacedModeIfAny();
    LayoutPanes(0);
    return ok;
}

void CMarvindDlg::ApplySourceCapabilities(SourceType type) {
    const bool file = type == SourceType::File;
    const bool sound = type == SourceType::SoundCard;
    EnableAction(cmd::kAdsb, !file && !sound);
    for (int id : {cmd::kNfm, cmd::kWfm, cmd::kAm}) EnableAction(id, !sound);
    Control(idc::kFreqList)->setEnabled(!file && !sound);
    Control(idc::kTileAdsb)->setEnabled(!file && !sound);
    for (int id : {idc::kTileNfm, idc::kTileWfm, idc::kTileAm}) Control(id)->setEnabled(!sound);
}

void CMarvindDlg::OnBnClickedPlay() {
    if (!chain_->SourceOpen()) {
        OpenSource(Source());
    } else if (chain_->Decoding()) {
        StopDecoding();
        ShowStoppedState();
    } else {
        StartDecoding();
        ShowRunningState();
    }
}

void CMarvindDlg::StartDecoding() {
    replaced_ = false;
    chain_->StartDecoding();
    ApplyReplacedModeIfAny();
}

void CMarvindDlg::ApplyReplacedModeIfAny() {
    // A mode replaced at the start of decoding plays at the new mode's audio rate and block size
    // only once the audio thread is made again for it.
    if (!replaced_) return;
    replaced_ = false;
    ApplyMode(Mode());
}

void CMarvindDlg::StopDecoding() { chain_->StopDecoding(); }

void CMarvindDlg::ShowRunningState() {
    auto* play = ControlAs<QPushButton>(idc::kPlay);
    play->setText(QStringLiteral("Stop"));
    SetButtonIcon(*play, icon::kStop);
    Control(idc::kPathLabel)->setEnabled(false);
    Control(idc::kFilePath)->setEnabled(false);
}

void CMarvindDlg::ShowStoppedState() {
    auto* play = ControlAs<QPushButton>(idc::kPlay);
    play->setText(QStringLiteral("Play"));
    SetButtonIcon(*play, icon::kPlay);
    Control(idc::kPathLabel)->setEnabled(true);
    Control(idc::kFilePath)->setEnabled(true);
}

void CMarvindDlg::ModeReplaced(RadioMode from, RadioMode to) {
    replaced_ = true;
    // Every mode the source cannot serve loses its check mark and bold tile, and so does the one
    // that was replaced.
    for (const ModeItems& items : kModeItems) {
        const ModeInfo& info = GetModeInfo(items.mode);
        const bool served = Source() == SourceType::File        ? info.fromFile
                            : Source() == SourceType::SoundCard ? info.fromSoundCard
                                                                : true;
        if (served && items.mode != from) continue;
        CheckAction(items.command, false);
        if (items.tile) SetTileBold(items.tile, false);
    }
    CheckModeMenuItem(to);
    // The mode that replaced it shows its list as any selected mode does (the sound card's DMR has
    // results; the file's NFM has none).
    listShown_ = GetModeInfo(to).list != ResultList::None;
    auto* list = ControlAs<QCheckBox>(idc::kListCheck);
    list->setChecked(listShown_);
    ShowControls({idc::kListCheck, idc::kClearList}, sidePanelShown_ && listShown_);
    ControlAs<QLabel>(idc::kModeName)->setText(QString::fromLatin1(GetModeName(to)));
}

void CMarvindDlg::CheckModeMenuItem(RadioMode mode) {
    const ModeItems* items = FindModeItems(mode);
    if (!items) return;
    CheckAction(items->command, true);
    if (items->tile) SetTileBold(items->tile, true);
}

void CMarvindDlg::SetMode(RadioMode mode, double f) {
    SwitchRtlSampleRate(mode);
    CheckModeMenuItem(mode);
    if (f == 0.0) f = spectrum_->GetChannelCentre();
    chain_->SetMode(mode);
    chain_->SetSelectedChannel(f);
    const double b = GetModeChannelWidth(mode) / 2.0;
    const int count = spectrum_->PointCount();
    std::vector<int> flags(static_cast<std::size_t>(std::max(count, 0)), 0);
    if (mode == RadioMode::Adsb) {
        spectrum_->ShowChannelLines(false);
        spectrum_->RequestRepaint();
        spectrum_->SetBands({});
    } else {
        spectrum_->ShowChannelLines(true);
        spectrum_->RequestRepaint();
        spectrum_->SetChannelBand(f - b, f + b);
        spectrum_->SetBands({{f - b, f + b}});
        const NS_GRAPH::ViewWindow v = spectrum_->View();
        const double span = v.xMaximum - v.xMinimum;
        if (span > 0.0) {
            auto point = [&](double x) {
                const double p = (x - v.xMinimum) / span * (v.last - v.first) + v.first;
                return NS_GRAPH::TruncToInt(p) + 2;
            };
            const int p1 = point(f - b);
            const int p2 = point(f + b);
            for (int i = std::max(p1, 0); i < std::min(p2, count); ++i) flags[static_cast<std::size_t>(i)] = 1;
        }
    }
    spectrum_->SetPointFlags(flags.data(), count);
    spectrum_->RequestRepaint();
    ApplyMode(Mode());
    // A mode with results shows its list at once; the List check box still hides it.
    listShown_ = GetModeInfo(mode).list != ResultList::None;
    ControlAs<QCheckBox>(idc::kListCheck)->setChecked(listShown_);
    if (sidePanelShown_) ShowControls({idc::kListCheck, idc::kClearList}, listShown_);
    LayoutPanes(0);
}

void CMarvindDlg::ApplyMode(RadioMode mode) { chain_->ApplyMode(mode); }

void CMarvindDlg::SwitchRtlSampleRate(RadioMode mode) {
    UpdateData(true);
    chain_->SwitchRtlSampleRate(mode, FrequencyTextMHz());
}

void CMarvindDlg::SetFrequency(double f) {
    UpdateData(true);
    if (f != 0.0) {
        // Every caller passes a checked frequency; one outside the tuning range (or not a number)
        // would overflow the device's Hz arithmetic, so it is refused here as well.
        if (!InTuningRange(f)) return;
        m_frequencyText = QString::fromStdString(config::FormatFixed(f, 5, 4));
        UpdateData(false);
        Control(idc::kPlay)->setFocus();
    } else {
        f = FrequencyTextMHz();
        if (!InTuningRange(f)) return;
    }
    chain_->Tune(f);
}
