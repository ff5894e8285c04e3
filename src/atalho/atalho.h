// The launcher's road: connection from path.txt, the login, then the list of module programs.
#pragma once
#include <functional>
#include <memory>

class Form1;

// Shows the login modally; after an accepted login returns the module list, already shown (the caller
// runs the event loop until it closes). Null when the login was cancelled.
std::unique_ptr<Form1> login_e_lista();

// The whole start-up. On a connection failure: the database-not-found message, then the database-access
// window, then the end. Otherwise the login, and after an accepted one executa_laco() runs while the
// module list is open. Returns the process's exit code.
int inicializa_atalho(const std::function<int()>& executa_laco);
