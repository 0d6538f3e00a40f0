// The frequency list: "freqlist.mvd" read at start and rewritten after each change, and the Add,
// Edit, Remove and double-click commands on list box 1098.
#include "app/marvind_dlg.h"  // first: see its note on "emit"

#include <QListWidget>

#include "config/freq_list.h"
#include "config/number_text.h"
#include "app/dialog_ids.h"
#include "app/prompter.h"
#include "ui/control_ids.h"
#include "ui/edit_list_freq.h"

using namespace app;

namespace {

bool InRange(double mhz) { return mhz >= CMarvindDlg::kMinFrequencyMHz && mhz <= CMarvindDlg::kMaxFrequencyMHz; }

// The frequency field of an entry as it stands: the ten characters from its column.
QString FrequencyField(const std::string& entry) {
    if (entry.size() <= config::kFreqColumn) return QString();
    return QString::fromStdString(entry.substr(config::kFreqColumn, config::kFreqFieldWidth));
}

}  // namespace

void CMarvindDlg::LoadFrequencyList() {
    auto* list = ControlAs<QListWidget>(idc::kFreqList);
    for (const std::string& entry : config::LoadFreqListFile()) list->addItem(QString::fromStdString(entry));
}

void CMarvindDlg::SaveFrequencyList() {
    auto* list = ControlAs<QListWidget>(idc::kFreqList);
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
    config::SaveFreqListFile(entries);
}

void CMarvindDlg::AddFrequencyListEntry() {
    const std::string entry = config::MakeFreqListEntry(config::FreqListPrefix(Mode()), spectrum_->GetChannelCentre(),
                                                         config::kNewEntryDescription);
    ControlAs<QListWidget>(idc::kFreqList)->addItem(QString::fromStdString(entry));
    SaveFrequencyList();
}

void CMarvindDlg::EditFrequencyListEntry() {
    auto* list = ControlAs<QListWidget>(idc::kFreqList);
    QListWidgetItem* item = list->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    const std::string text = item->text().toStdString();
    const config::FreqListEntry entry = config::SplitFreqListEntry(text);
    CEditListFreq dialog(this);
    dialog.m_frequencyText = FrequencyField(text);
    dialog.m_description = QString::fromStdString(entry.description);
    dialog.m_typeIndex = config::FreqListTypeIndex(entry.prefix);
    if (prompter_.RunDialog(dialog, [&dialog] { return dialog.DoModal(); }) == ui::IDOK) {
        const double f = config::ParseLeadingDouble(dialog.m_frequencyText.toStdString());
        if (!InRange(f)) return;
        // One entry is one line of the file: a line break typed into the description would split it.
        QString description = dialog.m_description;
        description.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const std::string made =
            config::MakeFreqListEntry(dialog.m_typeText.toStdString(), f, description.toStdString());
        // (The list box's horizontal scroll range follows its widest entry by itself.)
        item->setText(QString::fromStdString(made));
    }
    SaveFrequencyList();
}

void CMarvindDlg::RemoveFrequencyListEntry() {
    auto* list = ControlAs<QListWidget>(idc::kFreqList);
    QListWidgetItem* item = list->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    delete list->takeItem(list->row(item));
    SaveFrequencyList();
}

void CMarvindDlg::OnFrequencyListDblClk() {
    auto* list = ControlAs<QListWidget>(idc::kFreqList);
    QListWidgetItem* item = list->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    const config::FreqListEntry entry = config::SplitFreqListEntry(item->text().toStdString());
    const double f = entry.frequencyMhz;
    if (!InRange(f)) return;
    m_frequencyText = QString::fromStdString(config::FormatFixed(f, 5, 3));
    UpdateData(false);
    const RadioMode mode = config::ParseFreqListPrefix(entry.prefix);
    SetFrequency(f);
    ResetModeView();
    SetMode(mode, 0.0);
}
