// The dialog's panels: the top panel, the side panel with the source sections, and the graph
// area laid out by LayoutPanes.
#include "app/marvind_dlg.h"  // first: see its note on "emit"

#include <QAction>
#include <QPushButton>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "app/mode_items.h"

using namespace app;

namespace {

constexpr int kTimeGraphX = 10;
constexpr int kTimeGraphGap = 10;
constexpr int kTimeGraphWidth = 290;
constexpr int kTimeGraphHeight = 50;

}  // namespace

CModeListCtrl* CMarvindDlg::ListOfMode(RadioMode mode) const {
    const ResultList list = GetModeInfo(mode).list;
    return list == ResultList::None ? nullptr : List(list);
}

void CMarvindDlg::LayoutPanes(int extra) {
    const QRect r = frameGeometry();
    PaneLayoutInput in;
    in.windowWidth = r.width();
    in.windowHeight = r.height();
    in.sidePanel = sidePanelShown_;
    in.topPanel = topPanelShown_;
    in.waterfall = waterfallShown_;
    in.list = listShown_;
    in.extra = extra;
    const PaneLayout layout = ComputePaneLayout(in);
    List(ModeList::Pocsag)->hide();
    List(ModeList::Adsb)->hide();
    auto place = [](QWidget& w, const PaneRect& p) { w.setGeometry(p.x, p.y, p.width, p.height); };
    place(*spectrum_, layout.spectrum);
    place(*waterfall_, layout.waterfall);
    // The current mode's results fill the list area; the other lists are hidden.
    for (CModeListCtrl* list : lists_)
        if (list != ListOfMode(Mode())) list->hide();
    if (CModeListCtrl* list = ListOfMode(Mode())) {
        place(*list, layout.list);
        list->show();
    }
    if (sidePanelShown_) {
        const QRect path = Control(idc::kFilePath)->geometry();
        timeGraph_->setGeometry(kTimeGraphX, path.y() + path.height() + kTimeGraphGap, kTimeGraphWidth,
                                kTimeGraphHeight);
    } else {
        timeGraph_->hide();
    }
}

// Flips the flag before anything else, because ShowSourcePanel returns early while it is false and
// LayoutPanes reads it too. OnFitSpectrum also calls this as a plain function and depends on it
// being a toggle.
void CMarvindDlg::OnSidePanelButton() {
    sidePanelShown_ = !sidePanelShown_;
    auto* button = ControlAs<QPushButton>(idc::kSidePanelButton);
    if (!sidePanelShown_) {
        button->setText(QStringLiteral("|||"));
        HideSourcePanel();
        HideSidePanel();
    } else {
        button->setText(QStringLiteral("<<<"));
        ShowSourcePanel(Source());
        ShowSidePanel();
    }
    LayoutPanes(0);
}

void CMarvindDlg::ShowSidePanel() {
    ShowControls({1099, 1100, 1101, 1102, 1103, 1104, 1109, 1112, 1092, 1093, idc::kOffsetSlider, idc::kRangeSlider,
                  idc::kFreqList, idc::kWaterfallCheck, idc::kAdd, idc::kEdit, idc::kRemove, idc::kAudioRecord,
                  idc::kOutputDevice, 1127, idc::kSquelchLevel, idc::kSquelchSpin, idc::kSquelchCheck},
                 true);
    ShowControls({idc::kListCheck, idc::kClearList}, listShown_);
    app::ForEachModeTile([this](const app::ModeItems& m) { Control(m.tile)->show(); });
}

void CMarvindDlg::HideSidePanel() {
    ShowControls({1099, 1100, 1101, 1102, 1103, 1104, 1109, 1112, 1092, 1093, idc::kOffsetSlider, idc::kRangeSlider,
                  idc::kFreqList, idc::kListCheck, idc::kClearList, idc::kWaterfallCheck, idc::kAdd, idc::kEdit,
                  idc::kRemove, idc::kAudioRecord, idc::kOutputDevice, 1127, idc::kSquelchLevel, idc::kSquelchSpin,
                  idc::kSquelchCheck, idc::kInputDevice, 1126},
                 false);
    app::ForEachModeTile([this](const app::ModeItems& m) { Control(m.tile)->hide(); });
}

// Marks the source in the menu and reveals its controls. It hides nothing, so when the source
// changes, the previous one's controls have to be cleared with HideSourcePanel.
void CMarvindDlg::ShowSourcePanel(SourceType type) {
    int checked = 0;
    switch (type) {
        case SourceType::RtlSdr: checked = cmd::kRtlUsb; break;
        case SourceType::File: checked = cmd::kWav; break;
        case SourceType::SoundCard: checked = cmd::kAudio; break;
        // A type without a case leaves both the menu and the panel as they were.
        default: return;
    }
    // Exactly one of the four items ends up checked. kNetworkReceiver is in the loop just to be
    // cleared, as no case above selects it.
    for (int id : {cmd::kRtlUsb, cmd::kWav, cmd::kAudio, cmd::kNetworkReceiver}) CheckAction(id, id == checked);
    // The menu mark is set even while the side panel is closed; the controls wait until
    // OnSidePanelButton opens it and calls this again.
    if (!sidePanelShown_) return;
    switch (type) {
        case SourceType::RtlSdr:
            ShowControls({idc::kPpmSpin, idc::kGainLabel, idc::kGainSlider, idc::kPpm, 1097}, true);
            break;
        case SourceType::File:
            ShowControls({idc::kPathLabel, idc::kFilePath, idc::kChooseFile, idc::kRewind, idc::kPlay, 1083, 1084, 1085,
                          idc::kFileRate, idc::kFileBits, idc::kFileDuration},
                         true);
            timeGraph_->show();
            break;
        case SourceType::SoundCard: ShowControls({idc::kInputDevice, 1126}, true); break;
        default: break;
    }
}

// Covers the controls of every source at once, so the caller need not know which one was showing.
void CMarvindDlg::HideSourcePanel() {
    ShowControls({1033, 1034, idc::kGainLabel, 1008, idc::kGainSlider, idc::kPpmSpin, idc::kPpm, 1097,
                  1036, 1025, idc::kPathLabel, idc::kFilePath, idc::kChooseFile, idc::kRewind, 1041, 1040, 1083, 1084,
                  1085, idc::kFileRate, idc::kFileBits, idc::kFileDuration,
                  1046, 1045, idc::kBandwidth, 1047, idc::kAttenuation, idc::kAttenuationSpin,
                  1079, 1080, 1081, 1082, idc::kInputDevice, 1126},
                 false);
    timeGraph_->hide();
}

void CMarvindDlg::ResetModeView() {
    ShowControls({1069, 1019, idc::kStanagText}, false);
    scatter_->hide();
    for (CModeListCtrl* list : lists_) list->hide();
    for (int id : {cmd::kAm, cmd::kNfm, cmd::kWfm, cmd::kDmr, cmd::kTetra, cmd::kMpt1327, cmd::kAcars, cmd::kAis,
                   cmd::kPocsag, cmd::kAdsb, cmd::kNxdn48, cmd::kNxdn96, cmd::kDpmr, cmd::kStanag4285})
        CheckAction(id, false);
    SetAllTilesNormal();
    ShowControls({1052, 1053, 1054, 1055, 1056, idc::kMptNetId, idc::kMptControl, idc::kMptTraffic, idc::kMptBase},
                 false);
}

void CMarvindDlg::SetTileBold(int tileId, bool bold) {
    if (QWidget* tile = Control(tileId)) tile->setFont(bold ? MakeFont(18, 7, true) : MakeFont(16, 6, false));
}

void CMarvindDlg::SetAllTilesNormal() {
    app::ForEachModeTile([this](const app::ModeItems& m) { SetTileBold(m.tile, false); });
}

namespace {
// At namespace scope the array behind the list lives as long as the program, so both handlers can
// use it at any time. The two panel buttons are part of it and disappear with the top panel.
constexpr std::initializer_list<int> kTopPanelControls = {
    idc::kSignalState, idc::kSidePanelButton, idc::kFrequency, idc::kStepSpin, idc::kStep,
    idc::kPlay,        idc::kTopPanelButton,  idc::kVolume,    idc::kMute,     idc::kModeName};
}

// Leaves sidePanelShown_ alone, so a side panel closed by OnFitSpectrum stays closed when the top
// panel returns.
void CMarvindDlg::OnTopPanel() {
    topPanelShown_ = true;
    CheckAction(cmd::kTopPanel, true);
    CheckAction(cmd::kFitSpectrum, false);
    ShowControls(kTopPanelControls, true);
    LayoutPanes(5);
}

void CMarvindDlg::OnFitSpectrum() {
    topPanelShown_ = false;
    CheckAction(cmd::kFitSpectrum, true);
    CheckAction(cmd::kTopPanel, false);
    // Forces the toggle to end at false. If the side panel were already closed, the call below
    // would open it without this line.
    sidePanelShown_ = true;
    OnSidePanelButton();  // toggles the side panel off
    ShowControls(kTopPanelControls, false);
    // OnSidePanelButton has already laid the panes out with extra 0; this second pass with 5 sets
    // the final sizes.
    LayoutPanes(5);
}

void CMarvindDlg::OnTopPanelButton() {
    if (topPanelShown_)
        OnFitSpectrum();
    else
        OnTopPanel();
}
