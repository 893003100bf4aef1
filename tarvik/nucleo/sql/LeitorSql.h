// How the SQL dialects a stored rule may be written in split a statement,
// followed char by char only as far as telling where a typed value may go.
#pragma once

#include <array>
#include <optional>
#include <string>

// T-SQL twice: whether its "--" comment also ends at a lone CR is not known.
// PostgreSQL as it stands by default, standard_conforming_strings on.
enum class Lexico { TsqlLf, TsqlCr, Postgres, Sqlite };

class LeitorSql {
  public:
    enum class Lugar { Outro, Literal, LiteralE, Erro };

    explicit LeitorSql(Lexico l) : lexico(l) {}
    void Avanca(char c);
    void Avanca(const std::string &texto);
    // Where a char written now would stand; Erro: the dialect already
    // rejects the statement, so nothing after matters to it.
    Lugar Onde() const;
    bool EmLiteral() const { return estado == Estado::Literal; }
    // Plain code: no literal, name, comment or dollar quote left open.
    bool EmCodigo() const { return estado == Estado::Codigo; }
    // Since the start: the ';' read in plain code, and whether anything but
    // blanks, comments and those ';' was read.
    size_t Separadores() const { return separadores; }
    bool ComConteudo() const { return conteudo || pendente != 0; }

  private:
    enum class Estado {
        Codigo, Literal, PosLiteralE, Nome, Linha, Bloco, TagDolar, Dolar, Variavel, ParenVariavel,
        Incerto, // this dialect's reading is not known for sure: no value after it
        Erro,
    };
    enum class Palavra { Nenhuma, Nome, Numero };

    bool Tsql() const { return lexico == Lexico::TsqlLf || lexico == Lexico::TsqlCr; }
    void VaiCodigo();
    void Codigo(char c);
    void Conta(char antes, char c);
    void Marca(char c);
    void AbreLiteral();
    bool PrefixoDeBits() const;
    void AbreNome(char fim, bool dobra);
    void AbreVariavel();
    void Literal(char c);
    void PosLiteralE(char c);
    void Nome(char c);
    void Linha(char c);
    void Bloco(char c);
    void TagDolar(char c);
    void Dolar(char c);
    void Variavel(char c);
    void ParenVariavel(char c);

    Lexico lexico;
    Estado estado = Estado::Codigo;
    // plain code
    Palavra palavra = Palavra::Nenhuma;
    size_t tamanho = 0;
    char ultima = 0, pendente = 0, aposBloco = 0;
    // literal, and the blanks after an E'' or bit-string one that may continue it;
    // a bit string (x'', b'') ends at its first quote: doubling is not read
    bool literalE = false, bits = false, aspa = false, barra = false;
    bool viuLinha = false, traco = false, comentario = false;
    // "name", [name], `name`
    char fimNome = 0;
    bool dobraNome = false, fimPendente = false;
    // block comment
    int profundidade = 0;
    char anteriorBloco = 0, parBloco = 0;
    // $tag$ ... $tag$
    std::string tag, fimDolar;
    size_t casados = 0;
    // SQLite's $name, :name, @name, #name and $name(...)
    int nomeVariavel = 0;
    bool doisPontos = false;
    // statements
    size_t separadores = 0;
    bool conteudo = false;
};

// Whether the server reads texto as exactly one statement that is not empty:
// nothing left open, no ';' outside literals, names and comments, and more
// than blanks and comments. What cannot be told for sure is not one.
bool UmaDeclaracao(Lexico lexico, const std::string &texto);

// Every dialect at once: a value can only be placed where they all agree.
class LeitoresSql {
  public:
    void Avanca(const std::string &texto);
    // Inside a literal for every dialect still accepting the statement; the
    // flag tells that some dialect also reads backslash escapes there.
    std::optional<bool> Dentro() const;
    const std::array<LeitorSql, 4> &Todos() const { return leitores; }

  private:
    std::array<LeitorSql, 4> leitores{LeitorSql(Lexico::TsqlLf), LeitorSql(Lexico::TsqlCr),
                                      LeitorSql(Lexico::Postgres), LeitorSql(Lexico::Sqlite)};
};
