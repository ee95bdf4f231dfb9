#pragma once

#include <memory>
#include <string>

#include "exchange/common/mail/Letter.h"
#include "exchange/common/mail/SendResult.h"

namespace jvr::mail {

// A letter that carries one package file.
class TLetterPackage : public TLetter {
 public:
  TLetterPackage();

  void SetPackageName(std::string name) { packageName_ = std::move(name); }
  [[nodiscard]] const std::string& packageName() const noexcept { return packageName_; }

  // Where the sender posts what became of the letter.
  void SetResult(std::shared_ptr<SendResult> result) { result_ = std::move(result); }
  [[nodiscard]] const std::shared_ptr<SendResult>& result() const noexcept { return result_; }

  // "Error: <error text>. Not sent the package: <package> to the address <recipient>"
  void ReportFailure() override;
  // "<package> package has been successfully sent to the address <recipient>"
  void ReportSuccess() override;

 private:
  std::string packageName_;
  std::shared_ptr<SendResult> result_;
};

}  // namespace jvr::mail
