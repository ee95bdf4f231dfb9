#pragma once

#include <string>

#include "admin/common/main/LocalServices.h"

namespace jvr::tour {

// The stored mail parameters that the exchange settings dialogs' stops show: a password stored for
// the SMTP server smtp.example.ru:25, none for the POP3 server pop3.example.ru:110.
inline admincommon::SideParams DemoMailParams() {
  return {[](const std::string& name) -> std::string {
            if (name == "SMTPServer") return "smtp.example.ru";
            if (name == "POP3Server") return "pop3.example.ru";
            return name == "SMTPPort" ? "25" : "110";
          },
          {},
          [](const std::string& name) { return name == "SMTPPass"; }};
}

}  // namespace jvr::tour
