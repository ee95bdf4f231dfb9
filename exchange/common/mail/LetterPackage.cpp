/*
 * Gives package letters formats of three and two items; the overrides pass error text, package
 * name and recipient in the order those items expect.
 */
#include "exchange/common/mail/LetterPackage.h"

namespace jvr::mail {

TLetterPackage::TLetterPackage() {
  SetErrorFormat("Error: %1s. Not sent the package: %2s to the address %3s");
  SetSuccessFormat("%1s package has been successfully sent to the address %2s");
}

void TLetterPackage::ReportFailure() { Log(FormatReport(failureFormat(), {errorText(), packageName_, recipient()})); }

void TLetterPackage::ReportSuccess() { Log(FormatReport(successFormat(), {packageName_, recipient()})); }

}  // namespace jvr::mail
