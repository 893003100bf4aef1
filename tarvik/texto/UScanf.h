// SScanf: reads values out of a text by "%d", "%f" and "%s".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// A typed destination: the conversion that reaches it must be of its kind.
class DestinoScanf {
  public:
    enum class Tipo { Inteiro, Real, Palavra };
    DestinoScanf(int32_t *p) : tipo_(Tipo::Inteiro), p_(p) {}
    DestinoScanf(long double *p) : tipo_(Tipo::Real), p_(p) {}
    DestinoScanf(std::string *p) : tipo_(Tipo::Palavra), p_(p) {}
    Tipo tipo() const { return tipo_; }
    void *ponteiro() const { return p_; }

  private:
    Tipo tipo_;
    void *p_;
};

// Returns how many values were stored. A run that is no valid number raises
// texto::ErroConversao; so does a destination of the wrong kind.
int SScanf(const std::string &dados, const std::string &formato, std::initializer_list<DestinoScanf> destinos);
