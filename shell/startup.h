#pragma once
// Start-up failures. A failure before the message loop runs is not the error report's:
// it is shown in a box captioned "Erreur d'application" that names its kind and gives
// its message, and the program ends with exit code 1.
#include <QString>
#include <exception>
#include <functional>

namespace sobrimex {

inline constexpr int kStartupFailureExitCode = 1;

// The text of that box: the failure's kind, its class name without namespaces, then its
// message ("Exception EConvertError : 'x' n'est pas ...").
QString StartupFailureText(const std::exception& failure);

// Runs the start-up steps. Returns true when they all ran; after a failure, shows the box
// (modal, until OK) and returns false.
bool RunStartup(const std::function<void()>& steps);

}  // namespace sobrimex
