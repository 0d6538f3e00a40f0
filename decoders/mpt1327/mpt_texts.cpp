#include "decoders/mpt1327/mpt_texts.h"

#include "platform/format_text.h"

namespace {

// By FUNC, 0 to 7.
constexpr std::string_view kAlohaTexts[8] = {
    "General  single codeword message invited",
    "Messages invited, except RQD",
    "Messages invited, except RQS",
    "Emergency requests (RQE) only invited",
    "Registration (RQR) or emergency requests (RQE) invited",
    "Messages invited, except RQR",
    "Fall-back mode",
    "",
};
constexpr std::string_view kAckTexts[8] = {
    "K General ",
    "I Intermediate ",
    "Q Call Queued",
    "X Message rejected ",
    "V Called unit unavailable ",
    "E ** EMERGENCY CALL **",
    "T Try on given address ",
    "B Call Back or Negative ",
};
constexpr std::string_view kRequestTexts[8] = {
    "Request Simple call",
    "Available for customization",
    "Request call cancel / abort transaction",
    "Request call diversion",
    "Request emergency call",
    "Request to register",
    "Request status transaction",
    "Request to send short data message ",
};
// FUNC 4 is BCAST, whose text follows from SYSDEF.
constexpr std::string_view kMiscTexts[8] = {
    "Mark\r\n",
    "Call Maintenance Message - MAINT \r\n",
    "Clear-Down Message\r\n",
    " Move to Control Channel - MOVE \r\n",
    "",
    "Reserved\r\n",
    "Reserved\r\n",
    "Reserved\r\n",
};
constexpr std::string_view kSysdefTexts[6] = {
    "Announce control channel",
    "Withdraw control channel",
    "Specify call maintenance parameters ",
    "Specify registration parameters",
    "Broadcast adjacent site control channel numbe",
    "Vote now advice",
};
constexpr std::string_view kSysdefReserved = "Reserved for future us";    // SYSDEF 6 to 15
constexpr std::string_view kSysdefSpare = "Spare for customisation of service";  // 16 to 31

constexpr int kBcastFunc = 4;

std::string_view SysdefText(int sysdef) {
    if (sysdef >= 0 && sysdef < 6) return kSysdefTexts[sysdef];
    if (sysdef >= 6 && sysdef < 16) return kSysdefReserved;
    return kSysdefSpare;
}

}  // namespace

void AppendMptCategoryText(std::string& text, const MptMessageFields& f) {
    const int func = f.func & 7;
    if (f.cat != 0) {
        if (f.cat == 1 && f.type == 0) text += "Single Address Message \r\n";
        if (f.cat == 1 && f.type == 1) text += "Sort Data Message \r\n";
        return;
    }
    switch (f.type & 3) {
        case 0:
            text += "ALOHA \t| ";
            text += kAlohaTexts[func];
            text += "\r\n";
            break;
        case 1: {
            text += "ACK \r\n";
            text += kAckTexts[func];
            platform::AppendFormat(text, " Prefix: 0x%x \r\n", static_cast<unsigned>(f.prefix));
            platform::AppendFormat(text, " Ident1: 0x%x \r\n", static_cast<unsigned>(f.ident1));
            break;
        }
        case 2:
            text += "REQ / AHOY  \r\n";
            text += kRequestTexts[func];
            text += "\r\n";
            break;
        default:
            if (func == kBcastFunc) {
                text += "BCAST \t| ";
                text += SysdefText(f.sysdef);
                text += "\r\n";
            } else {
                text += kMiscTexts[func];
            }
            break;
    }
    text += "\r\n";
}
