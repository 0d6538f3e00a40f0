// The main dialog's construction, initialisation, shutdown, command dispatch, timers and the
// reactions to the signal chain.
#include "app/mode_items.h"
#include "app/marvind_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <cstdio>

#include "app/about_dlg.h"
#include "app/dialog_ids.h"
#include "app/dialog_template.h"
#include "app/dialog_widgets.h"
#include "app/icons.h"
#include "app/prompter.h"
#include "platform/file_name_text.h"
#include "signal/core/mode_table.h"
#include "ui/combo_selection.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"

using namespace app;

namespace {

constexpr double kSpectrumInitialLowMHz = 100.0;
constexpr double kSpectrumInitialHighMHz = 101.024;
constexpr double kWaterfallScaleLowDb = -130.0;
constexpr double kWaterfallScaleHighDb = 0.0;
constexpr double kTimeGraphYLimit = 16384.0;
constexpr double kTimeGraphXMaximum = 10000.0;
constexpr int kShortWindowHeight = 900;
constexpr int kListBoxBottomGap = 50;
constexpr double kScatterRange = 7.0;  // both axes -7 .. 7 at start
// The scatter window: 100 x 100 pixels, 110 from the client's right edge and 20 from its top.
constexpr int kScatterRightOffset = 110;
constexpr int kScatterTop = 20;
constexpr int kScatterSide = 100;

}  // namespace

CMarvindDlg::CMarvindDlg(IRtlDevice& rtl, IPrompter& prompter, StreamAgentPorts ports, QWidget* parent)
    : QMainWindow(parent),
      rtl_(rtl),
      prompter_(prompter),
      timeGraph_(new NS_GRAPH::C2DTimeGraph()),
      spectrum_(new NS_GRAPH::C2DGraph()),
      waterfall_(new CWaterfall()),
      scatter_(new C2DScatter()),
      dmrList_(new CDMRModeListCtrl()),
      tetraList_(new CTetraModeListCtrl()),
      mptList_(new CMptModeListCtrl()),
      acarsList_(new CACARSModeListCtrl()),
      pocsagList_(new CPocsagListCtrl()),
      adsbList_(new CADSBListCtrl()),
      lists_{dmrList_, tetraList_, mptList_, acarsList_, pocsagList_, adsbList_},
      spectrumAdapter_(*spectrum_),
      waterfallAdapter_(*waterfall_),
      timeAdapter_(*timeGraph_),
      chain_(std::make_unique<CSignalChain>(*this, rtl, ports)) {
    client_ = new QWidget(this);
    setCentralWidget(client_);
    for (QWidget* w : {static_cast<QWidget*>(timeGraph_), static_cast<QWidget*>(spectrum_),
                       static_cast<QWidget*>(waterfall_), static_cast<QWidget*>(scatter_)}) {
        w->setParent(client_);
        w->hide();
    }
    for (CModeListCtrl* list : lists_) {
        list->setParent(client_);
        list->hide();
    }
    chain_->SetSquelch(false, -100);
    voiceFollowTimer_ = new QTimer(this);
    refreshTimer_ = new QTimer(this);
    QObject::connect(voiceFollowTimer_, &QTimer::timeout, this, [this] { OnTimer(TIMER_VOICE_FOLLOW); });
    QObject::connect(refreshTimer_, &QTimer::timeout, this, [this] { OnTimer(TIMER_REFRESH); });
    // The call-sign window exists from here on but gets its map and size at initialisation; its
    // close arrives later, as a posted message would.
    callSign_ = new CCallSignDialog(this);
    QObject::connect(callSign_, &CCallSignDialog::Closed, this, [this] { OnCallSignClosed(); },
                     Qt::QueuedConnection);
    BuildMenu();
    BuildControls();
    ConnectControls();
    bindings_ = {{idc::kFrequency, &m_frequencyText}, {idc::kStep, &m_stepText},
                 {idc::kFilePath, &m_filePath},       {idc::kPpm, &m_ppmText},
                 {idc::kGainLabel, &m_gainLabel},     {idc::kSquelchLevel, &m_squelchText},
                 {idc::kAttenuation, &m_attenuationText}, {idc::kSignalState, &m_stateText},
                 {idc::kVoiceText, &m_voiceText},     {idc::kMptNetId, &m_mptNetId},
                 {idc::kMptControl, &m_mptControl},   {idc::kMptTraffic, &m_mptTraffic},
                 {idc::kMptBase, &m_mptBase},         {idc::kStanagText, &m_stanagText}};
    setWindowIcon(MakeIcon(icon::kApp));
}

CMarvindDlg::~CMarvindDlg() {
    // The agents and threads go before the windows they draw into.
    StopAll();
    chain_.reset();
    // Before the call maps it draws go.
    delete callSign_;
    callSign_ = nullptr;
}

// ---- construction helpers ----

void CMarvindDlg::BuildMenu() {
    // Creates one action, files it in actions_ under its number and routes it to OnCommand.
    // Numbers must be unique, since a second action with the same one would replace the first in
    // the map.
    auto add = [this](QMenu* menu, int id, const char* text, bool checkable) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setData(id);
        action->setCheckable(checkable);
        if (menu)
            menu->addAction(action);
        else
            addAction(action);  // a command without a menu item
        // The signal is "triggered", which Qt emits for a user's choice or a trigger() call but
        // not for setChecked. CheckAction can therefore move the ticks without running the command
        // again.
        QObject::connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        actions_[id] = action;
        return action;
    };
    QMenu* source = menuBar()->addMenu(QStringLiteral("   Source    "));
    add(source, cmd::kRtlUsb, "RTL-USB", true);
    add(source, cmd::kWav, "(I/Q) Wav", true);
    add(source, cmd::kAudio, "Audio", true);
    QMenu* process = menuBar()->addMenu(QStringLiteral("    Process   "));
    add(process, cmd::kAm, "AM", true);
    add(process, cmd::kNfm, "NFM", true);
    add(process, cmd::kWfm, "WFM", true);
    process->addSeparator();
    // The Tetra item starts disabled, and BuildControls does the same to its tile, so the two ways
    // of choosing the mode agree.
    add(process, cmd::kTetra, "Tetra", true)->setEnabled(false);
    add(process, cmd::kDmr, "DMR", true);
    add(process, cmd::kPocsag, "Pocsag", true);
    add(process, cmd::kAdsb, "ADS-B", true);
    add(process, cmd::kNxdn48, "NXDN48", true);
    add(process, cmd::kNxdn96, "NXDN96", true);
    add(process, cmd::kDpmr, "dPmr", true);
    QMenu* view = menuBar()->addMenu(QStringLiteral("     View      "));
    // Ticked from the start to match topPanelShown_, which begins as true.
    add(view, cmd::kTopPanel, "Top Panel", true)->setChecked(true);
    add(view, cmd::kFitSpectrum, "Fit Spectrum", true);

    // These actions hang on the window alone. They are still in actions_, so Action, CheckAction
    // and EnableAction find them just like the menu items.
    add(nullptr, cmd::kMpt1327, "MPT-1327", true);
    add(nullptr, cmd::kNetworkReceiver, "R&&S", true);
    add(nullptr, cmd::kCallSignWindow, "Call Signs", true);
    add(nullptr, cmd::kStopWithoutSaving, "Stop", false);
    add(nullptr, cmd::kAcars, "ACARS", true);
    add(nullptr, cmd::kStanag4285, "STANAG 4285", true);
    add(nullptr, cmd::kNoSource, "No Source", true);
    add(nullptr, cmd::kSoundSettings, "Sound Settings", false);
    add(nullptr, cmd::kStanagSettings, "STANAG 4285 Settings", false);
    add(nullptr, cmd::kAis, "AIS", true);
    // Qt has no system menu: the About item is a window command of its own.
    QAction* about = new QAction(QStringLiteral("&About Marvind..."), this);
    about->setData(cmd::kAbout);
    about->setShortcut(QKeySequence::HelpContents);
    // About goes to OnSysCommand, since OnCommand has no case for it.
    QObject::connect(about, &QAction::triggered, this, [this] { OnSysCommand(cmd::kAbout); });
    addAction(about);
    actions_[cmd::kAbout] = about;
}

// The template controls must come first: the lines after it look them up by number and use the
// result without a null check.
void CMarvindDlg::BuildControls() {
    CreateTemplateControls(*client_);
    CreateModeLists();
    // Slider ranges: volume, offset and range 0..20 (the settings set them again).
    for (int id : {idc::kVolume, idc::kOffsetSlider, idc::kRangeSlider})
        ControlAs<QSlider>(id)->setRange(0, kSliderMax);
    // Position 0 is the only one until SetTunerGainTable brings a gain table and widens the range.
    ControlAs<QSlider>(idc::kGainSlider)->setRange(0, 0);
    auto* bandwidth = ControlAs<QComboBox>(idc::kBandwidth);
    bandwidth->addItems({QStringLiteral("250K"), QStringLiteral("500K")});
    ControlAs<QListWidget>(idc::kFreqList)->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ControlAs<CModeTile>(idc::kTileTetra)->setEnabled(false);
}

void CMarvindDlg::CreateModeLists() {
    // Each list brings its own columns, widths and window id.
    for (CModeListCtrl* list : lists_) {
        list->InitList();
        list->setGeometry(1, 1, 0, 0);
    }
    tetraList_->SetVoiceIdReceiver(this);
    ui::AssignControlId(*waterfall_, wnd::kWaterfall);
    ui::AssignControlId(*spectrum_, wnd::kSpectrum);
}

void CMarvindDlg::ConnectControls() {
    auto click = [this](int id, void (CMarvindDlg::*handler)()) {
        QObject::connect(ControlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, handler] {
            (this->*handler)();
        });
    };
    click(idc::kPlay, &CMarvindDlg::OnBnClickedPlay);
    click(idc::kMute, &CMarvindDlg::OnMute);
    click(idc::kSidePanelButton, &CMarvindDlg::OnSidePanelButton);
    click(idc::kTopPanelButton, &CMarvindDlg::OnTopPanelButton);
    click(idc::kChooseFile, &CMarvindDlg::OnChooseFile);
    click(idc::kRewind, &CMarvindDlg::OnRewindFile);
    click(idc::kAudioRecord, &CMarvindDlg::OnAudioRecord);
    click(idc::kSquelchCheck, &CMarvindDlg::OnSquelchCheck);
    click(idc::kWaterfallCheck, &CMarvindDlg::OnWaterfallCheck);
    click(idc::kListCheck, &CMarvindDlg::OnListCheck);
    click(idc::kClearList, &CMarvindDlg::OnClearList);
    click(idc::kSaveOutput, &CMarvindDlg::OnSaveOutput);
    click(idc::kAdd, &CMarvindDlg::AddFrequencyListEntry);
    click(idc::kEdit, &CMarvindDlg::EditFrequencyListEntry);
    click(idc::kRemove, &CMarvindDlg::RemoveFrequencyListEntry);

    auto spin = [this](int id, void (CMarvindDlg::*handler)(bool)) {
        ControlAs<CSpinButton>(id)->SetOnStep([this, handler](bool up) { (this->*handler)(up); });
    };
    spin(idc::kStepSpin, &CMarvindDlg::OnStepSpin);
    spin(idc::kPpmSpin, &CMarvindDlg::OnPpmSpin);
    spin(idc::kSquelchSpin, &CMarvindDlg::OnSquelchSpin);
    spin(idc::kAttenuationSpin, &CMarvindDlg::OnAttenuationSpin);

    for (int id : {idc::kVolume, idc::kOffsetSlider, idc::kRangeSlider, idc::kGainSlider}) {
        QObject::connect(ControlAs<QSlider>(id), &QSlider::valueChanged, this, [this, id] { OnHScroll(id); });
    }
    QObject::connect(ControlAs<QSlider>(idc::kGainSlider), &QSlider::sliderReleased, this,
                     [this] { OnHScroll(idc::kGainSlider); });

    QObject::connect(ControlAs<QComboBox>(idc::kInputDevice), &QComboBox::activated, this,
                     [this](int i) { OnInputDevice(i); });
    QObject::connect(ControlAs<QComboBox>(idc::kOutputDevice), &QComboBox::activated, this,
                     [this](int i) { OnOutputDevice(i); });
    QObject::connect(ControlAs<QComboBox>(idc::kBandwidth), &QComboBox::activated, this,
                     [this](int i) { OnBandwidth(i); });
    QObject::connect(ControlAs<QListWidget>(idc::kFreqList), &QListWidget::itemDoubleClicked, this,
                     [this] { OnFrequencyListDblClk(); });

    app::ForEachModeTile([this](const app::ModeItems& m) {
        ControlAs<CModeTile>(m.tile)->SetOnClick([this, mode = m.mode] { ModeCommand(mode); });
    });

    auto* freq = ControlAs<CFreqEdit>(idc::kFrequency);
    freq->SetReceiver(this);
    freq->installEventFilter(this);
    Control(idc::kStep)->installEventFilter(this);
    spectrum_->SetReceiver(this);
    waterfall_->SetReceiver(this);
    timeGraph_->SetReceiver(this);
}

// ---- data binding ----

void CMarvindDlg::UpdateData(bool saveAndValidate) {
    for (const Binding& b : bindings_) {
        QWidget* w = Control(b.id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (saveAndValidate)
                *b.value = edit->text();
            else if (edit->text() != *b.value)
                edit->setText(*b.value);  // only a changed text, so that the caret stays put
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (saveAndValidate)
                *b.value = label->text();
            else if (label->text() != *b.value)
                label->setText(*b.value);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            if (saveAndValidate)
                *b.value = text->toPlainText();
            else if (text->toPlainText() != *b.value)
                text->setPlainText(*b.value);
        }
    }
    if (saveAndValidate) chain_->SetFilePath(platform::FileNameBytes(m_filePath.toStdU16String()));
}

// ---- lifecycle ----

bool CMarvindDlg::OnInitDialog() {
    // Controls show the members' defaults until the settings arrive; the About command came with the menu.
    UpdateData(false);
    setWindowIcon(MakeIcon(icon::kApp));
    // No source is open and the squelch is off until the saved settings say otherwise.
    chain_->SetSourceOpen(false);
    chain_->SetSquelch(false, -100);
    // The saved layout switches are overridden at every start: waterfall and top panel shown, list
    // and side panel hidden.
    LoadSettings();
    LoadFrequencyList();
    waterfallShown_ = true;
    listShown_ = false;
    sidePanelShown_ = false;
    topPanelShown_ = true;
    // ADS-B needs the 2 MS/s rate; every other mode works at 1.024 MS/s.
    chain_->SetWorkingSampleRate(Mode() == RadioMode::Adsb ? kAdsbSampleRate : kDefaultSampleRate);
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    waterfall_->setWindowTitle(QStringLiteral("Waterfall"));
    waterfall_->setGeometry(0, 0, 100, 100);
    waterfall_->SetScale(kWaterfallScaleLowDb, kWaterfallScaleHighDb);
    waterfall_->show();
    // The spectrum graph, and the waterfall over the same span.
    spectrum_->setWindowTitle(QStringLiteral("Spectrum"));
    spectrum_->setGeometry(0, 0, 400, 100);
    spectrum_->SetIdentifier(NS_GRAPH::kSpectrumGraphId);
    spectrum_->SetYRange(-70.0 - 5.0 * ControlAs<QSlider>(idc::kRangeSlider)->value(), 20.0);
    spectrum_->SetXRange(kSpectrumInitialLowMHz, kSpectrumInitialHighMHz);
    spectrum_->show();
    waterfall_->SetRange(kSpectrumInitialLowMHz, kSpectrumInitialHighMHz);
    waterfall_->update();
    // The time graph appears only with a loaded recording.
    timeGraph_->setWindowTitle(QStringLiteral("Spectrum"));
    timeGraph_->setGeometry(0, 0, 400, 100);
    timeGraph_->SetIdentifier(NS_GRAPH::kTimeGraphId);
    timeGraph_->SetYRange(-kTimeGraphYLimit, kTimeGraphYLimit);
    timeGraph_->SetXRange(0.0, kTimeGraphXMaximum);
    timeGraph_->hide();
    // The scatter window stays hidden: no control of the dialog shows it.
    scatter_->setWindowTitle(QStringLiteral("Scatter"));
    ui::AssignControlId(*scatter_, wnd::kScatter);
    scatter_->setGeometry(0, 0, 400, 100);
    scatter_->SetRanges({-kScatterRange, kScatterRange, -kScatterRange, kScatterRange});
    scatter_->hide();
    // The lists were made with the dialog; only the DMR list is shown, and it gets no room until the
    // list area is opened.
    for (CModeListCtrl* list : lists_) list->hide();
    Control(idc::kStanagText)->hide();
    List(ResultList::Dmr)->show();
    m_gainLabel = QStringLiteral("Gain");
    UpdateData(false);
    SetButtonIcon(*ControlAs<QPushButton>(idc::kPlay), icon::kStop);
    SetButtonIcon(*ControlAs<QPushButton>(idc::kMute), icon::kSound);
    // The decoders are initialised once, before any worker thread runs: the speech library keeps
    // one process-wide state.
    tetraDecoder_.Init();
    // Its calls go to the TETRA list's table; its event lines to the endpoint of settings line 21
    // (empty: none are sent), connected now, before the decode thread exists.
    tetraDecoder_.SetCallTable(&results_.tetra);
    if (!tetraDecoder_.OpenEventLine(settings_.eventEndpoint))
        std::printf("TETRA event lines: cannot connect to %s; no event lines are sent\n", settings_.eventEndpoint.c_str());
    decoders_.tetra = &tetraDecoder_;
    // Its speech goes to ring 4; the voice-follow timer and a click on a call steer which call.
    tetraDecoder_.SetAudioRing(&chain_->AudioRing());
    SetVoiceFollow(&tetraDecoder_);
    mptDecoder_.SetCallTable(&results_.mpt);
    mptDecoder_.SetNotify(this);
    mptDecoder_.SetScatterSink(scatter_);
    mptDecoder_.Init(CMptDecoder::kSampleRate);
    decoders_.mpt = &mptDecoder_;
    // DMR: calls and status texts into the DMR table, voice to ring 4, the symbols to the scatter.
    dmrDecoder_.SetCallTable(&results_.dmr);
    dmrDecoder_.SetAudioRing(&chain_->AudioRing());
    dmrDecoder_.SetScatterSink(scatter_);
    if (dmrDecoder_.Init() == 1) decoders_.dmr = &dmrDecoder_;
    // dPMR and NXDN: their status texts into the dialog's holders, voice to ring 4. The NXDN rate is
    // set by the decode thread's start of each NXDN mode.
    dpmrDecoder_.SetStatus(&results_.dpmr);
    dpmrDecoder_.SetAudioRing(&chain_->AudioRing());
    if (dpmrDecoder_.Setup() == 1) decoders_.dpmr = &dpmrDecoder_;
    nxdnDecoder_.SetStatus(&results_.nxdn);
    nxdnDecoder_.SetAudioRing(&chain_->AudioRing());
    if (nxdnDecoder_.Setup() == 1) {
        decoders_.nxdn = &nxdnDecoder_;
        decoders_.nxdnConfig = &nxdnDecoder_;
    }
    pagingDecoder_.Reset();
    decoders_.paging = &pagingDecoder_;
    acars_init_channel(acarsChannel_, &results_.acars);
    acarsChannel_.scatter = scatter_;
    decoders_.acars = &acarsChannel_;
    stanagSim_.SetScatterSink(scatter_);
    decoders_.stanag = &stanagSim_;
    chain_->Demod().SetAdsbDecoder(&adsbDecoder_);
    chain_->SetDecoders(decoders_);
    if (!decoderTexts_) decoderTexts_ = [this](RadioMode mode) { return DecoderTextsOf(mode); };
    // Sound devices: the device numbers of the loaded selections go to the chain at once, so that a
    // sound-card source opened just below uses them.
    ListSoundDevices();
    auto* input = ControlAs<QComboBox>(idc::kInputDevice);
    auto* output = ControlAs<QComboBox>(idc::kOutputDevice);
    ui::SelectComboIndex(*input, audioInputIndex_);
    ui::SelectComboIndex(*output, audioOutputIndex_);
    chain_->SetSoundInputDevice(DeviceOfCombo(*input));
    chain_->SetOutputDevice(DeviceOfCombo(*output));
    // Opening the saved source starts decoding when it succeeds.
    const SourceType source = Source();
    OpenSource(source);
    ShowSourcePanel(source);
    // The saved gain position and the RTL-SDR settings, once the stick is open.
    if (source == SourceType::RtlSdr) {
        auto* gain = ControlAs<QSlider>(idc::kGainSlider);
        const QSignalBlocker block(gain);
        gain->setValue(std::clamp(settings_.gainPosition, gain->minimum(), gain->maximum()));
        chain_->Stream().SetTunerGain(settings_.tunerGainTenthsDb);
        chain_->Stream().SetFreqCorrection(settings_.ppmCorrection);
    }
    setGeometry(kInitialX, kInitialY, kInitialWidth, kInitialHeight);
    showMaximized();
    UpdateData(false);
    // The call maps, before the call-sign window that draws the DMR one.
    for (CCallMap* map : {&tetraCallMap_, &mptCallMap_, &dmrCallMap_}) map->Init();
    callSign_->SetMap(&dmrCallMap_);
    ui::ResizeToDialogUnits(*callSign_, CCallSignDialog::kTemplateSize);
    // Listing the devices may have moved the combo boxes: select the saved entries again.
    ui::SelectComboIndex(*input, audioInputIndex_);
    ui::SelectComboIndex(*output, audioOutputIndex_);
    ApplyFonts();
    stateColour_ = kStateColourIdle;
    ControlAs<CStateText>(idc::kSignalState)->SetColour(stateColour_);
    // The current mode, which starting decoding may already have replaced.
    SetFrequency(0.0);
    SetMode(Mode(), 0.0);
    // The demodulation agent starts before the stream agent, so the first block finds it running.
    chain_->StartAgents();
    spectrum_->ShowChannelLines(false);
    spectrum_->RequestRepaint();
    ControlAs<QCheckBox>(idc::kWaterfallCheck)->setChecked(true);
    // A short window gets a frequency list that ends above its bottom edge.
    if (frameGeometry().height() < kShortWindowHeight) {
        QWidget* list = Control(idc::kFreqList);
        const int bottom = frameGeometry().y() + frameGeometry().height();
        const int h = bottom - list->y() - kListBoxBottomGap;
        if (h > 0) list->setGeometry(list->x(), list->y(), list->width(), h);
    }
    Control(idc::kPlay)->setFocus();
    StartRefreshTimer();
    initialised_ = true;
    LayoutPanes(0);
    PlaceScatterWindow();
    return true;
}

void CMarvindDlg::DoModal() {
    OnInitDialog();
    // A close during initialisation finds modalLoop_ still null and can quit nothing. Without this
    // test the loop would start afterwards and wait for a close that has already happened.
    if (closed_) return;
    QEventLoop loop;
    // Points to a local object, so it is cleared as soon as exec returns; a later closeEvent must
    // not touch a loop that is gone. This loop is the program's main one, as main never calls the
    // application's own exec.
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
}

// Stops the timers first, so that no tick reaches a chain that is shutting down. It is called from
// OnClose, from the Stop command and again from the destructor, so everything in it has to bear
// repetition, Shutdown included.
void CMarvindDlg::StopAll() {
    voiceFollowTimer_->stop();
    refreshTimer_->stop();
    if (chain_) chain_->Shutdown();
}

// The flag is set before the work, so a second call returns at once, and the settings are written
// before the chain is stopped.
void CMarvindDlg::OnClose() {
    if (closed_) return;
    closed_ = true;
    SaveSettings();
    StopAll();
}

// Quits the loop even when OnClose had nothing left to do. That is how the Stop command, which
// sets closed_ beforehand, still ends DoModal.
void CMarvindDlg::closeEvent(QCloseEvent* event) {
    OnClose();
    event->accept();
    if (modalLoop_) modalLoop_->quit();
}

void CMarvindDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!initialised_) return;
    LayoutPanes(0);
    PlaceScatterWindow();
}

void CMarvindDlg::PlaceScatterWindow() {
    scatter_->setGeometry(client_->width() - kScatterRightOffset, kScatterTop, kScatterSide, kScatterSide);
}

void CMarvindDlg::OnSysCommand(int id) {
    // Any number from 16 to 31 opens the About dialog and others are ignored. The dialog is a
    // local captured by reference, so RunDialog must be finished with the callback when it
    // returns.
    if (id >= 16 && id <= 31) {
        CAboutDlg about(this);
        prompter_.RunDialog(about, [&about] { return about.DoModal(); });
    }
}

void CMarvindDlg::OnCommand(int id) {
    if (const app::ModeItems* m = app::FindModeCommand(id)) {
        ModeCommand(m->mode);
        return;
    }
    switch (id) {
        case cmd::kRtlUsb:
            HideSourcePanel();
            ShowSourcePanel(SourceType::RtlSdr);
            OpenSource(SourceType::RtlSdr);
            break;
        case cmd::kWav:
            HideSourcePanel();
            ShowSourcePanel(SourceType::File);
            OpenSource(SourceType::File);
            break;
        case cmd::kAudio:
            HideSourcePanel();
            CheckAction(cmd::kAudio, true);
            for (int other : {cmd::kRtlUsb, cmd::kNetworkReceiver, cmd::kWav}) CheckAction(other, false);
            if (sidePanelShown_) ShowControls({idc::kInputDevice, 1126}, true);
            OpenSource(SourceType::SoundCard);
            break;
        case cmd::kNetworkReceiver:
            CheckAction(cmd::kNetworkReceiver, true);
            for (int other : {cmd::kRtlUsb, cmd::kWav, cmd::kNoSource}) CheckAction(other, false);
            ShowControls({1033, 1034, 1008, 1025, idc::kFilePath, idc::kChooseFile, idc::kRewind, 1036,
                          idc::kPathLabel, 1040, 1041},
                         false);
            ShowControls({1046, 1045, idc::kBandwidth, 1047, idc::kAttenuation, idc::kAttenuationSpin}, true);
            OpenSource(SourceType::NetworkReceiver);
            break;
        case cmd::kNoSource:
            CheckAction(cmd::kNoSource, true);
            for (int other : {cmd::kRtlUsb, cmd::kNetworkReceiver, cmd::kWav}) CheckAction(other, false);
            HideSourcePanel();
            break;
        case cmd::kStanag4285: OnStanag4285(); break;
        case cmd::kStanagSettings: OnStanagSettings(); break;
        case cmd::kSoundSettings: OnSoundSettings(); break;
        case cmd::kStopWithoutSaving:
            closed_ = true;  // the close that follows writes no settings
            StopAll();
            close();
            break;
        case cmd::kTopPanel: OnTopPanel(); break;
        case cmd::kFitSpectrum: OnFitSpectrum(); break;
        case cmd::kCallSignWindow: OnCallSignWindow(); break;
        default: break;
    }
}

void CMarvindDlg::OnTimer(int id) {
    if (id == TIMER_VOICE_FOLLOW) {
        if (voiceFollow_) {
            std::lock_guard<platform::FairMutex> lock(chain_->Decod().Lock());
            voiceFollow_->DropCurrentUsage();
        }
    } else if (id == TIMER_REFRESH) {
        RefreshModeList();
        UpdateSignalState();
    }
}

// Suspends refreshing while the step field is edited: a tick can call UpdateData(false), which
// would replace a half-typed "2." with the stored "1.0". Leaving either field starts the timer
// again. Events are only watched and go on to the base class, so the fields still handle them.
bool CMarvindDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool isFrequency = watched == Control(idc::kFrequency);
    const bool isStep = watched == Control(idc::kStep);
    if (isFrequency || isStep) {
        if (event->type() == QEvent::FocusOut) StartRefreshTimer();
        if (isStep && event->type() == QEvent::FocusIn) KillRefreshTimer();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Starting a running QTimer begins its interval anew, so the several callers never cause double
// ticks.
void CMarvindDlg::StartRefreshTimer() { refreshTimer_->start(kRefreshMs); }
void CMarvindDlg::KillRefreshTimer() { refreshTimer_->stop(); }

bool CMarvindDlg::TimerActive(int id) const {
    if (id == TIMER_VOICE_FOLLOW) return voiceFollowTimer_->isActive();
    if (id == TIMER_REFRESH) return refreshTimer_->isActive();
    return false;
}

QWidget* CMarvindDlg::Control(int id) { return ui::FindControl(*client_, id); }

QAction* CMarvindDlg::Action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// An unknown number is ignored.
void CMarvindDlg::CheckAction(int id, bool checked) {
    if (QAction* a = Action(id)) a->setChecked(checked);
}

void CMarvindDlg::EnableAction(int id, bool enabled) {
    if (QAction* a = Action(id)) a->setEnabled(enabled);
}

// Numbers without a control are skipped, so a caller may list a whole group without checking that
// each one exists.
void CMarvindDlg::ShowControls(std::initializer_list<int> ids, bool shown) {
    for (int id : ids)
        if (QWidget* w = Control(id)) w->setVisible(shown);
}

// Also returns every tile to the normal weight, so a later call would clear a bold tile set before
// it. OnInitDialog calls it ahead of SetMode.
void CMarvindDlg::ApplyFonts() {
    const QFont state = MakeFont(24, 8, false);
    Control(idc::kSignalState)->setFont(state);
    Control(idc::kModeName)->setFont(state);
    Control(idc::kPlay)->setFont(MakeFont(24, 8, false));
    const QFont big = MakeFont(46, 16, false);
    Control(idc::kFrequency)->setFont(big);
    Control(idc::kStep)->setFont(big);
    SetAllTilesNormal();
}

void CMarvindDlg::ListSoundDevices() {
    // Clearing a combo drops its selection, so the caller must select again afterwards. The device
    // number travels as the item's data, because a position in the list need not equal it.
    auto fill = [](QComboBox& combo, const std::vector<AudioDeviceEntry>& devices) {
        combo.clear();
        int n = 0;
        for (const AudioDeviceEntry& d : devices) {
            // Entries 0 to 99 are added; the 101st device finds n at 100 and ends the loop.
            if (n++ >= kMaxDeviceNames) break;
            combo.addItem(QString::fromStdString(d.name), d.device);
        }
    };
    fill(*ControlAs<QComboBox>(idc::kInputDevice), CAudio::ListInputDevices());
    fill(*ControlAs<QComboBox>(idc::kOutputDevice), CAudio::ListOutputDevices());
}

// Turns the selected position into the device number stored with it: if the first item carries
// device 3, the result is 3, not 0. An empty combo or data that is not a number gives -1.
int CMarvindDlg::DeviceOfCombo(const QComboBox& combo) {
    const int index = ui::SelectedComboIndex(combo);
    if (index < 0) return -1;
    bool ok = false;
    const int device = combo.itemData(index).toInt(&ok);
    return ok ? device : -1;
}

// ---- what the signal chain shows ----

void CMarvindDlg::SetFileInfoText(FileInfoField field, const std::string& text) {
    // The values of FileInfoField serve directly as control numbers, so they must match the labels
    // in the dialog.
    if (auto* label = ControlAs<QLabel>(static_cast<int>(field))) label->setText(QString::fromStdString(text));
}

void CMarvindDlg::SetTunerGainTable(const int* gains, int count, int position) {
    // gains must hold at least count values after this limit, as they are copied into tunerGains_.
    count = std::clamp(count, 0, IStreamAgentOwner::kTunerGainSlots);
    tunerGains_.assign(gains, gains + count);
    auto* slider = ControlAs<QSlider>(idc::kGainSlider);
    const QSignalBlocker block(slider);
    // Five gains with position 9 give the range 0..4 and the value 4. An empty table gives 0..0;
    // without the max the upper bound would be -1, and std::clamp requires its bounds in order.
    slider->setRange(0, std::max(count - 1, 0));
    slider->setValue(std::clamp(position, 0, std::max(count - 1, 0)));
}

void CMarvindDlg::ShowMessage(const std::string& text) { prompter_.Info(this, QString::fromStdString(text)); }

void CMarvindDlg::SourceOpened(SourceType type, bool ok) {
    // Applied even when opening failed, so the controls fit the chosen source type; the running
    // state is shown only on success.
    ApplySourceCapabilities(type);
    if (ok) ShowRunningState();
}

void CMarvindDlg::DecodingStarted() { StartRefreshTimer(); }
void CMarvindDlg::DecodingStopped() { KillRefreshTimer(); }

void CMarvindDlg::ModeApplied(RadioMode mode) {
    // This label is not in bindings_, so UpdateData never touches it and it is written directly.
    ControlAs<QLabel>(idc::kModeName)->setText(QString::fromLatin1(GetModeName(mode)));
}

// Each call starts the wait over, so the timer first fires one full interval after the latest
// call.
void CMarvindDlg::RestartVoiceFollowTimer() { voiceFollowTimer_->start(kVoiceFollowMs); }

bool CMarvindDlg::TuneShownFrequency() {
    // The answer is true regardless of what SetFrequency does.
    SetFrequency(0.0);
    return true;
}
