/*
 * An invitation letter that sets the invitation report formats when it is built and fills them
 * with the recipient, the client label and, for a failure, the error text.
 */
#include "admin/web/invitation/TInvitation.h"

namespace jvr::webadmin {

TInvitation::TInvitation(int clientId, std::string label) : clientId_(clientId), label_(std::move(label)) {
  SetErrorFormat(std::string(kInvitationFailureFormat));
  SetSuccessFormat(std::string(kInvitationSuccessFormat));
}

void TInvitation::ReportFailure() { Log(mail::FormatReport(failureFormat(), {recipient(), label_, errorText()})); }

void TInvitation::ReportSuccess() { Log(mail::FormatReport(successFormat(), {recipient(), label_})); }

}  // namespace jvr::webadmin
