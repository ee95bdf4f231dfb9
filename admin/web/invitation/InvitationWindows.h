#pragma once

#include <string>
#include <vector>

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// One checked client of the main window's list, as the invitation window takes it.
struct InvitationClient {
  std::string key;       // the client's web id as text
  std::string name;      // the client's name, decoded
  std::string email;     // the e-mail field as it stands (it may hold several addresses)
  std::string petrolId;  // the client's number at the processing centre
};

// The current emitent of the main window: its numbers label every letter in the send log and name
// the saved log file.
struct InvitationEmitent {
  std::string number;
  std::string filial;
};

// The window "Рассылка приглашений" over the clients, modal, freed afterwards, on the data module's
// session and schema, for the current emitent of its emitent list (none when the list is empty).
// The data module's JVRAdmin.ini holds the window's settings in its [Mail] and [Content] sections,
// and its folder the letter templates and saved send logs. A template that cannot be read keeps the
// window shut and raises "Error proccessing <file>. <reason>".
void ShowInvitationMail(QWidget* owner, TdmMain& dm, const std::vector<InvitationClient>& clients);

}  // namespace jvr::webadmin
