// The one-second refresh: the changed records of the current mode's result table go into its list,
// calls also into the mode's call map, aircraft also into "adsb-interactive.txt", and the current
// decoder's status texts become the signal state. Each table is copied under its own lock into a
// vector of the window's, and the lock is let go before a list is touched. Also the MPT-1327
// network information and the TETRA voice selection, which arrive as queued calls.
#include "app/marvind_dlg.h"  // first: see its note on "emit"

#include <QMetaObject>
#include <cstdio>
#include <mutex>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "app/result_refresh.h"
#include "app/result_rows.h"
#include "config/number_text.h"
#include "platform/text_file.h"

using namespace app;

namespace {

// For the lists whose rows go nowhere else.
constexpr auto kNothingMore = [](const auto&) {};

// The refresh of a list of calls: as ShowChangedRecords, and each record that becomes a new row
// also goes to link(row) (its call map); a row rewritten in place does not. True when a link came.
template <class Table, class List, class NewRow, class UpdateRow, class Link>
bool ShowChangedCalls(Table& table, std::vector<typename Table::Row>& changed, List& list, NewRow newRow,
                      UpdateRow updateRow, Link link) {
    bool linked = false;
    auto linkedRow = [&](const auto& record) {
        auto row = newRow(record);
        link(row);
        linked = true;
        return row;
    };
    ShowChangedRecords(table, changed, list, linkedRow, updateRow, kNothingMore);
    return linked;
}

}  // namespace

std::optional<DecoderTexts> CMarvindDlg::DecoderTextsOf(RadioMode mode) const {
    auto both = [](const SyncVoiceTexts& t) {
        return DecoderTexts{std::string(t.sync.View()), std::string(t.voice.View())};
    };
    switch (mode) {
        case RadioMode::Tetra: return DecoderTexts{tetraDecoder_.SyncText(), tetraDecoder_.VoiceText()};
        case RadioMode::Mpt1327: return both(results_.mpt.CopyStatus());
        case RadioMode::Dmr: return both(results_.dmr.CopyStatus());
        case RadioMode::Nxdn48:
        case RadioMode::Nxdn96: return both(results_.nxdn.CopyStatus());
        case RadioMode::Dpmr: return both(results_.dpmr.CopyStatus());
        case RadioMode::Acars: return DecoderTexts{std::string(results_.acars.CopyStatus().sync.View()), ""};
        default: return std::nullopt;
    }
}

void CMarvindDlg::RefreshModeList() {
    // Only the mode's own table: NXDN and dPMR keep none, although they show the DMR list's place.
    switch (Mode()) {
        case RadioMode::Tetra: UpdateTetraList(); break;
        case RadioMode::Mpt1327: UpdateMptList(); break;
        case RadioMode::Dmr: UpdateDmrList(); break;
        case RadioMode::Acars: UpdateAcarsList(); break;
        case RadioMode::Pocsag: UpdatePocsagList(); break;
        case RadioMode::Adsb: UpdateAdsbList(); break;
        default: break;
    }
}

void CMarvindDlg::UpdateTetraList() {
    // The table holds back calls whose identifier is not above 0; they never reach the list. A call
    // joins the call map when it first becomes a row; its later updates leave the map alone.
    auto link = [this](const TetraRow& row) { tetraCallMap_.AddLink(row.from, row.to, row.callId, row.voiceId); };
    if (ShowChangedCalls(results_.tetra, tetraChanged_, *tetraList_, &TetraRowOf, &TetraUpdateRowOf, link))
        callSign_->update();
}

void CMarvindDlg::UpdateMptList() {
    const double base = mptBaseMHz_;
    const int networkId = mptNetworkId_;
    auto row = [base, networkId](const MptCallRecord& r) { return MptRowOf(r, base, networkId); };
    // Every changed record is a new row, and a new link in the call map.
    auto link = [this](const MptRow& shown) { mptCallMap_.AddLink(shown.from, shown.to, 0, 0); };
    if (ShowChangedCalls(results_.mpt, mptChanged_, *mptList_, row, row, link)) callSign_->update();
}

void CMarvindDlg::UpdateDmrList() {
    // Every changed record is a new row, and a new link in the call map.
    auto link = [this](const DmrRow& shown) { dmrCallMap_.AddLink(shown.from, shown.to, 0, 0); };
    if (ShowChangedCalls(results_.dmr, dmrChanged_, *dmrList_, &DmrRowOf, &DmrRowOf, link)) callSign_->update();
}

void CMarvindDlg::UpdateAcarsList() {
    ShowChangedRecords(results_.acars, acarsChanged_, *acarsList_, &AcarsRowOf, &AcarsRowOf, kNothingMore);
}

void CMarvindDlg::UpdatePocsagList() {
    ShowChangedRecords(results_.pocsag, pocsagChanged_, *pocsagList_, &PocsagRowOf, &PocsagRowOf, kNothingMore);
}

void CMarvindDlg::UpdateAdsbList() {
    ShowChangedRecords(results_.adsb, adsbChanged_, *adsbList_, &AdsbRowOf, &AdsbRowOf,
                       [this](const AdsbRow& row) { WriteAdsbInteractive(row); });
}

void CMarvindDlg::WriteAdsbInteractive(const AdsbRow& row) {
    // A file that cannot be written loses the line; the refresh goes on.
    platform::AppendText(kAdsbInteractiveFile, AdsbInteractiveLine(row));
}

void CMarvindDlg::UpdateSignalState() {
    stateColour_ = kStateColourIdle;
    const RadioMode mode = Mode();
    const SignalState state = ComputeSignalState(mode, decoderTexts_ ? decoderTexts_(mode) : std::nullopt);
    if (state.voiceText) m_voiceText = QString::fromStdString(*state.voiceText);
    stateColour_ = state.colour;
    m_stateText = QString::fromStdString(state.stateText);
    ControlAs<CStateText>(idc::kSignalState)->SetColour(stateColour_);
    if (!m_voiceText.isEmpty()) UpdateData(false);
}

void CMarvindDlg::OnMptChannelInfo(int trafficChannel, int controlChannel) {
    const double f = spectrum_->GetChannelCentre();
    const double base = f - trafficChannel * kMptChannelSpacingMHz;
    const double control = base + controlChannel * kMptChannelSpacingMHz;
    mptBaseMHz_ = base;
    m_mptTraffic = QString::fromStdString(config::FormatFixed(f, 5, 3));
    m_mptBase = QString::fromStdString(config::FormatFixed(base, 5, 3));
    m_mptControl = QString::fromStdString(config::FormatFixed(control, 5, 3));
    m_mptNetId = QStringLiteral("---");
    UpdateData(false);
}

void CMarvindDlg::OnMptNetId(int networkId) {
    mptNetworkId_ = networkId;
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(networkId));
    m_mptNetId = QString::fromLatin1(text);
    UpdateData(false);
}

void CMarvindDlg::PostChannelInfo(int trafficChannel, int controlChannel) {
    QMetaObject::invokeMethod(
        this, [this, trafficChannel, controlChannel] { OnMptChannelInfo(trafficChannel, controlChannel); },
        Qt::QueuedConnection);
}

void CMarvindDlg::PostNetId(int networkId) {
    QMetaObject::invokeMethod(
        this, [this, networkId] { OnMptNetId(networkId); }, Qt::QueuedConnection);
}

void CMarvindDlg::OnSelectVoiceId(int voiceId) {
    if (!voiceFollow_) return;
    std::lock_guard<platform::FairMutex> lock(chain_->Decod().Lock());
    voiceFollow_->SelectUsage(voiceId);
}
