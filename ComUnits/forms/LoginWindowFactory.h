#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class QWidget;

namespace jvr::comunits {

class LoginDialog;
class LoginWindow;

// Makes a login window of one class; the connect dialog fills it afterwards.
using LoginWindowFactory = std::function<std::unique_ptr<LoginWindow>(QWidget* parent)>;
// Login window classes by name.
using LoginWindowFactories = std::map<std::string, LoginWindowFactory>;

}  // namespace jvr::comunits
