// What the login of a connection may do, as its database says: read at
// connect, shown by the faces. The database still decides every write.
#pragma once

#include <QString>
#include <cstdint>
#include <set>

namespace nucleo {

class Sessao;
struct Resultado;

struct Direitos {
    // Where they come from: SQLite has no logins; a PostgreSQL or SQL Server
    // database without permissoes.sql holds nobody back; else its view.
    enum class Fonte { SemLogins, SemPermissoes, DoBanco };
    Fonte fonte = Fonte::DoBanco;
    std::set<int32_t> secoes; // sections of the vehicles' values it may change
    bool perfis = false;      // create, change and delete profiles
    bool frota = false;       // fleet runs and their undo
    bool restauracao = false; // restore a past save
    bool admin = false;       // grant and revoke sections

    static Direitos Todos(Fonte fonte);
    // A vehicle's section ('P'), or any field of a profile ('F').
    bool PodeAlterar(char status, int32_t secao) const;
    bool PodeAlterarTudo(char status) const; // every section of the catalogue
    bool SoLeitura() const { return secoes.empty() && !perfis && !admin; }
};

// The rights of the session's login. A database that cannot tell leaves
// nothing allowed and says why.
Resultado LeDireitos(Sessao &sessao, Direitos &direitos);

// A write refused for want of a right: which section of which owner.
Resultado SemPermissao(char status, int32_t id, int32_t secao);
Resultado SemPermissaoDePerfis(const QString &consequencia);
Resultado SemPermissaoDeLote();
// The one right named (lote, restauracao...) that the login lacks.
Resultado SemPermissaoPara(const QString &oQue, const QString &papel);

} // namespace nucleo
