// Errors that end an event handler and are shown by the error report.
// Their texts are Windows-1252, like the data that they quote.
#pragma once

#include <stdexcept>
#include <string>

namespace texto {

class ErroAplicacao : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An unreadable number ("'%s' is not a valid integer value", ...).
class ErroConversao : public ErroAplicacao {
  public:
    using ErroAplicacao::ErroAplicacao;
};

// A format text that does not fit its arguments.
class ErroFormato : public ErroAplicacao {
  public:
    using ErroAplicacao::ErroAplicacao;
};

} // namespace texto
