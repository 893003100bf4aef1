// Bytes that must not outlive their use (a password, a connection text that
// carries one): wiped when dropped, never printed.
#pragma once

#include <string>
#include <string_view>

class Segredo {
  public:
    Segredo() = default;
    explicit Segredo(std::string_view b) : bytes(b) {}
    Segredo(const Segredo &outro) = default;
    Segredo &operator=(const Segredo &outro);
    // The source is wiped: a short string's bytes would stay in its own buffer.
    Segredo(Segredo &&outro) noexcept;
    Segredo &operator=(Segredo &&outro) noexcept;
    ~Segredo() { Esquece(); }

    const std::string &Bytes() const { return bytes; }
    const char *Texto() const { return bytes.c_str(); }
    bool Vazio() const { return bytes.empty(); }
    void Esquece() { Apaga(bytes); }

    // Overwrites the whole buffer of s, then empties it.
    static void Apaga(std::string &s);

  private:
    std::string bytes;
};
