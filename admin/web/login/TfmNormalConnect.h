#pragma once

#include "ComUnits/forms/ConnectDialog.h"

namespace jvr::webadmin {

class TdmMain;

// The plain login of JVRAdmin: user, password, server, in the program's words and with the user
// and server of its settings file. The regional administrators' login is refused here (it belongs
// to TfmRegionConnect).
class TfmNormalConnect : public comunits::TfmPlainConnect {
  Q_OBJECT
 public:
  TfmNormalConnect(TdmMain& dm, QWidget* parent = nullptr);

  // Connects with the texts of the edits; a failure is shown and counted (Cancel when none is
  // left). Throws EManagerError for the regional administrators' login, counting nothing.
  void DoConnect() override;

 protected:
  void FillConnectControls() override;

 private:
  TdmMain& dm_;
};

}  // namespace jvr::webadmin
